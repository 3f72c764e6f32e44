// The forms toolkit's tool bar and what stands in it: buttons, toggles, select lists and
// separators, laid out in a row. Each control's hint is the translation of its full id.
#pragma once

#include "DravikUI/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace dvpf {

// The picture a tool-bar control shows, from the program's image folder by file name, at the
// sizes asked for; empty when the folder has no such file.
Image ImageFromFile(const std::wstring& name, std::initializer_list<int> sizes);

class ButtonControl : public Control {
public:
    static std::shared_ptr<ButtonControl> Create(std::wstring id);
    explicit ButtonControl(std::wstring id) : Control(std::move(id)) {}
    void SetImage(const Image& image) { image_ = image; }
    // The person pressed it, or the program did through Press.
    std::function<void()> OnClick;
    void Press();
    int GetPreferredHeight() const override { return 26; }
    int GetPreferredWidth() const override;

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;
    void OnCommand(WORD code) override;
    HWND makeButton(HWND parent, int controlId, DWORD kind);
    Image image_;
};

// A button that stays pressed; type 1 shows its picture only.
class ToggleControl : public ButtonControl {
public:
    static std::shared_ptr<ToggleControl> Create(std::wstring id);
    explicit ToggleControl(std::wstring id) : ButtonControl(std::move(id)) {}
    bool IsChecked() const { return checked_; }
    // Heard as OnCheckedChanged only when the person does it.
    void SetChecked(bool checked);
    std::function<void()> OnCheckedChanged;

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;
    void OnCommand(WORD code) override;

private:
    bool checked_ = false;
};

class SeparatorControl : public Control {
public:
    static std::shared_ptr<SeparatorControl> Create(std::wstring id = L"Separator");
    explicit SeparatorControl(std::wstring id) : Control(std::move(id)) {}
    int GetPreferredHeight() const override { return 26; }
    int GetPreferredWidth() const override { return 9; }

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;
};

// A drop-down list of entries, each with a text, a custom id and an enabled state. A disabled
// entry cannot be chosen: the choice stays where it was.
class SelectControl : public Control {
public:
    static std::shared_ptr<SelectControl> Create(std::wstring id);
    explicit SelectControl(std::wstring id) : Control(std::move(id)) {}

    void AddItem(const std::wstring& text, std::int64_t customId, const Image& image = {});
    // Removes every entry from the index on.
    void RemoveItemsFrom(int index);
    void RemoveAll() { RemoveItemsFrom(0); }
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    std::int64_t GetItemCustomId(int index) const;
    std::wstring GetItemText(int index) const;
    int FindByCustomId(std::int64_t customId) const;
    void SetItemEnabled(int index, bool enabled);
    bool IsItemEnabled(int index) const;

    // The chosen entry; -1 for none. Choosing from the program is not heard.
    int GetSelectedIndex() const { return selected_; }
    std::optional<std::int64_t> GetSelectedCustomId() const;
    void SetSelectedIndex(int index);
    // What the person does: choose an entry from the list.
    void Choose(int index);
    std::function<void()> OnIndexChanged;

    void SetMinWidth(int width) { minWidth_ = width; }
    int GetPreferredHeight() const override { return 26; }
    int GetPreferredWidth() const override;

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;
    void OnCommand(WORD code) override;

private:
    struct Item {
        std::wstring text;
        std::int64_t customId = 0;
        Image image;
        bool enabled = true;
    };
    void showItems();
    std::vector<Item> items_;
    int selected_ = -1;
    int minWidth_ = 120;
};

// A control shown in a window of its own beside another control (placement 2: below it) while
// it is open; it closes when the person turns to another window.
class PopupControl : public Control {
public:
    static std::shared_ptr<PopupControl> Create(std::wstring id);
    explicit PopupControl(std::wstring id) : Control(std::move(id)) {}
    ~PopupControl() override;
    void SetContent(std::shared_ptr<Control> content);
    Control* GetContent() const { return content_.get(); }
    void SetAnchor(const Control* anchor) { anchor_ = anchor; }
    void SetPlacement(int placement) { placement_ = placement; }
    void Open();
    void Close();
    bool IsOpen() const;
    int GetPreferredHeight() const override { return content_ ? content_->GetPreferredHeight() : 0; }

protected:
    // A popup takes no place among the form's controls.
    HWND CreateWindowIn(HWND, int) override { return nullptr; }

private:
    static LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    std::shared_ptr<Control> content_;
    const Control* anchor_ = nullptr;
    int placement_ = 2;
    HWND window_ = nullptr;
};

// A row of controls.
class ToolBarControl : public Control {
public:
    static std::shared_ptr<ToolBarControl> Create(std::wstring id);
    explicit ToolBarControl(std::wstring id) : Control(std::move(id)) {}
    ~ToolBarControl() override;
    void AddControl(std::shared_ptr<Control> control);
    const std::vector<std::shared_ptr<Control>>& GetControls() const { return controls_; }
    int GetPreferredHeight() const override { return 30; }

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;

private:
    void layout();
    static LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<std::shared_ptr<Control>> controls_;
    HWND tips_ = nullptr;
};

} // namespace dvpf

DV_EXPORTS_END
