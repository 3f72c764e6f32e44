// The pop-up tool bars' button sets as the ribbon page shows and edits them: the captions of sets
// and buttons, the kinds of object a new set can be made for, the tree of a frame's sets, the
// dialog that chooses a new set, and the page's edits carried to the editor.
#pragma once

#include "DravikUI/PopupToolBarEditor.h"
#include "afxwin.h"
#include "pal/visibility.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CXTPControl;
class CXTPImageManager;
namespace dvpf {
class ModalDialog;
class SelectControl;
class WpfDockFormView;
} // namespace dvpf

namespace Dravik::UI {

class GenericMainFrame;

// The key of a set, with its flags: bit 0 add the base set, bit 1 multiple selection, bit 2
// modified (set by the page after each edit of the set that succeeded).
struct ButtonSetKey {
    int viewType = 0;       // 0: an object set
    int objectType = 0;     // 0: any object
    int objectSubType = -1; // -1: none
    unsigned flags = 0;
    friend bool operator==(const ButtonSetKey&, const ButtonSetKey&) = default;
};
inline constexpr unsigned kButtonSetAddBase = 1;
inline constexpr unsigned kButtonSetModified = 4;

// The kinds of object (type, sub-type) a new set can be made for, in the order offered.
extern const std::pair<int, int> kPopupToolBarObjectKinds[73];

// "Drawing views" and the like for the view types 1 to 5; empty for any other.
CString PopupToolBarViewTypeCaption(int viewType);
// The object kind's text ("...objects.any", "...objects.<type>[_<sub-type>]"), with the
// multiple-selection suffix when the flags ask for it.
CString PopupToolBarObjectCaption(int objectType, int objectSubType, unsigned flags);
// The view type's caption for a view set, else the object caption.
CString PopupToolBarSetCaption(const ButtonSetKey& key);
// A button's caption: the command's own strings, else its string resource without mnemonics (the
// part after a first line break), else what the frame's pop-up tool bar shows for it.
CString PopupToolBarButtonCaption(int commandId, const PopupToolBar* bar);

// The picture of an object set's kind (the kernel's, drawn by the user-interface module at 16
// pixels) as an icon id of `images`, entered there the first time a set of that kind is shown;
// 0 for a view-type set, without images, or for a kind the kernel has no picture of.
int ButtonSetIconId(const ButtonSetKey& key, CXTPImageManager* images);

// One set of the tree, with its buttons that have a caption.
struct PopupToolBarSetNode {
    ButtonSetKey key;
    CString caption;
    struct ButtonNode {
        PopupToolBar::Button button;
        CString caption;
    };
    std::vector<ButtonNode> buttons;
};

// The tree of the pop-up tool-bar view: every set of the editor, view sets first, each kind by
// caption in ordinal order, its buttons captioned with the help of `bar`. Never narrowed by a
// search.
std::vector<PopupToolBarSetNode> BuildPopupToolBarSets(const PopupToolBar* bar,
                                                       const PopupToolBarEditor& editor);

// The same for a frame's pop-up tool bar; nothing without a frame.
class MainFrameTreeBuilder {
public:
    explicit MainFrameTreeBuilder(GenericMainFrame* frame) : frame_(frame) {}
    std::vector<PopupToolBarSetNode>
    Build(const PopupToolBarEditor& editor = PopupToolBarEditor::instance()) const;

private:
    GenericMainFrame* frame_;
};

// The choices of a new set: the five view types (flags 0) and each object kind alone (flags 1)
// and for several objects (flags 3), those without a caption dropped, sorted by caption.
struct ButtonSetChoice {
    CString caption;
    ButtonSetKey key;
};
std::vector<ButtonSetChoice> PopupToolBarSetChoices();

// The forms dialog "DynamicToolBarButtonSetDialog": the choices in a select control, the first
// chosen, with accept and cancel buttons. The chosen key when accepted with an entry chosen.
class PopupToolBarButtonSetDialog {
public:
    explicit PopupToolBarButtonSetDialog(CWnd* owner) : owner_(owner) {}
    std::optional<ButtonSetKey> DoModal();

    // The dialog's form: the select control of `choices` (custom ids their indexes), the first
    // chosen.
    static std::shared_ptr<dvpf::SelectControl> MakeForm(dvpf::WpfDockFormView& view,
                                                         const std::vector<ButtonSetChoice>& choices);
    // The dialog's accept and cancel buttons and its size, fitted to the form.
    static void Arrange(dvpf::ModalDialog& dialog, const dvpf::WpfDockFormView& view);
    static constexpr const wchar_t* kName = L"DynamicToolBarButtonSetDialog";

private:
    CWnd* owner_;
};

// The index of the set among `sets` that the choice names (same key and multiple-selection bit);
// none when the choice is a new set.
std::optional<std::size_t> FindButtonSet(const std::vector<ButtonSetKey>& sets, const ButtonSetKey& choice);

// Whether a control can go into a set: a plain button with a command id of at least 1 and no
// command bar.
bool CanPutIntoButtonSet(const CXTPControl* control);

// The page's edits of a set: each asks the editor and, when it did it, marks the set modified
// in `key`. `index`: -1 at the end, else the position among the set's buttons.
bool PutButtonIntoSet(ButtonSetKey& key, int commandId, bool showInPanel, int index,
                      PopupToolBarEditor& editor = PopupToolBarEditor::instance());
void RemoveButtonFromSet(ButtonSetKey& key, int commandId,
                         PopupToolBarEditor& editor = PopupToolBarEditor::instance());
void DeleteButtonSet(const ButtonSetKey& key, PopupToolBarEditor& editor = PopupToolBarEditor::instance());
// The add-base flag toggled; on success the key takes the new flags, marked modified.
bool ToggleButtonSetAddBase(ButtonSetKey& key, PopupToolBarEditor& editor = PopupToolBarEditor::instance());
// The button's show-in-panel flag toggled and the button put again in its place; on failure the
// flag returns to what it was.
bool ToggleButtonShowInPanel(ButtonSetKey& key, PopupToolBar::Button& button,
                             PopupToolBarEditor& editor = PopupToolBarEditor::instance());

} // namespace Dravik::UI

DV_EXPORTS_END
