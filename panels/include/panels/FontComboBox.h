// The font control of the system panel: a combo box whose owner-drawn list holds the default
// font first, then the program's own fonts, the SHX and FNT files of the font folder and the other
// installed fonts, each with a picture of its kind. A text typed into it that starts with "$"
// becomes a text variable of the drawing.
#pragma once

#include "XTToolkitPro.h"
#include "pal/visibility.h"
#include "panels/DataExchange.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CFontComboBox;

// What a list item stands for: its kind and, for an installed font, the font itself. An SHX or
// FNT file carries its file name as the face name, cut to the face name's field; the item's text
// keeps the whole name.
struct FontEntry {
    enum Type : std::uint32_t { Installed = 4, File = 8, Default = 16 };
    std::uint32_t type = Default;
    LOGFONTW font{};
};

// The drop-down list of the font control: a pop-up list box owned by the bar's site.
class CFontComboBoxList : public CXTPControlComboBoxList {
public:
    // Calls the visitor once for each installed font as the system reports it (the same face
    // once per character set), with the reported font type.
    using FontVisitor = std::function<void(const LOGFONTW& font, DWORD type)>;
    using FontSource = std::function<void(const FontVisitor&)>;
    // The screen's installed fonts.
    static void ScreenFonts(const FontVisitor& visit);

    explicit CFontComboBoxList(CXTPControlComboBox* combo, FontSource source = ScreenFonts);
    ~CFontComboBoxList() override;

    BOOL CreateListWindow(CWnd* site) override;
    void DrawListItem(const DRAWITEMSTRUCT& item) override;
    void DeleteListItem(const DELETEITEMSTRUCT& item) override;
    CXTPControlComboBoxList* CloneList(CXTPControlComboBox* combo) const override;

    // Lists the fonts again when the font-folder setting changed since the last fill (or the
    // list was never filled); true when it did.
    bool FillFonts();
    // Item 0 made again with the default font's text.
    void RefreshDefaultEntry();
    // The entry of an item; null for an index that has none.
    const FontEntry* GetEntry(int index) const;
    // The height every item gets: 20 pixels at 96 dpi, or five times the height of the list
    // window's font when that is larger.
    int ItemHeight() const;

private:
    void addItem(int index, const std::wstring& text, const FontEntry& entry);

    FontSource m_source;
    std::optional<std::wstring> m_filledFor;
    // The items' entries; each item of the window points at its own.
    std::vector<std::unique_ptr<FontEntry>> m_entries;
};

// The edit part: Enter and Esc execute the control.
class CFontComboBoxEditCtrl : public CXTPControlComboBoxEditCtrl {
public:
    explicit CFontComboBoxEditCtrl(CFontComboBox* combo);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CFontComboBox : public dvui::SystemPanelControlBase<CXTPControlComboBox> {
public:
    explicit CFontComboBox(CXTPCommandBars* bars,
                           CFontComboBoxList::FontSource source = CFontComboBoxList::ScreenFonts);

    CXTPCommandBars* GetOwnerCommandBars() const { return m_bars; }
    CFontComboBoxList* GetFontList() const;
    // The selected font's name, whole (an SHX or FNT file's too); empty without a selection
    // and for the default entry.
    std::wstring GetSelectedFontName() const;
    // 1 for an installed font, 0 for an SHX or FNT file, 16 for the default entry, 32 when
    // nothing is selected.
    int GetSelectedFontType() const;

    void OnExecute() override;
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;
    void Copy(CXTPControl* pControl, BOOL bRecursive = FALSE) override;
    void OnSelChanged(int nIndex) override;
    void OnSetFocus(HWND hwndOld) override;
    void OnKillFocus(HWND hwndNew) override;

    // Makes the list window again and fills the fonts.
    void Initialize() override;
    void Reset() override;
    void SetValue(Dravik::DVDocument* document, const SysPanelValue& value) override;
    const SysPanelValue* GetValue() override { return &m_value; }
    void CopyValueFrom(const IDataExchange& source) override;
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;

protected:
    CXTPControlEditCtrl* CreateEditCtrl() override;

private:
    void show(const std::wstring& name);

    CXTPCommandBars* m_bars;
    CFontComboBoxList::FontSource m_source;
    SysPanelValue m_value;
};

DV_EXPORTS_END
