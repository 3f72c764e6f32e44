// The content of a kernel document: its pages, its 2D elements, its variables and its undo
// history. Every change goes through this class so that it can be undone.
#pragma once

#include "DravikKernel/ContainerErrors.h"
#include "pal/visibility.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CDVObject;

namespace Dravik {

class DVContainerObject;
class DVPageObject;
class TechRequirementManager;
class DVMarkContainer;
struct TechReqState;

enum class PageKind : std::uint32_t { Model = 1, Sheet = 2 };

struct Page {
    PageKind kind = PageKind::Sheet;
    double width = 420.0; // millimetres
    double height = 297.0;
    std::wstring name;
    bool operator==(const Page&) const = default;
};

// What a page shows: its extents in millimetres, the world window of a view of it.
struct PageStatus {
    double left = 0, bottom = 0, right = 0, top = 0;
};

enum class ElementKind : std::uint8_t {
    Line = 1,       // x1 y1 x2 y2
    Circle = 2,     // cx cy r
    Arc = 3,        // cx cy r start-degrees sweep-degrees (counter-clockwise)
    Polyline = 4,   // x y pairs
    Text = 5,       // x y height; the text
    SheetFrame = 6, // left right top bottom margins; drawn inside the page
    TitleBlock = 7, // right-bottom corner x y; cells filled from the variables
    Picture = 8,    // left bottom right top; the picture's PNG bytes
};

// An element's text, kept as UTF-8: the texts are most of a large drawing, and wide characters
// would take four bytes for each of theirs. Always well-formed.
class ElementText {
public:
    ElementText() = default;
    ElementText(const wchar_t* text);
    ElementText(std::wstring_view text);
    ElementText(const std::wstring& text) : ElementText(std::wstring_view(text)) {}
    // Bytes of a file: malformed sequences become U+FFFD, as any text read as UTF-8 does.
    static ElementText FromUtf8(std::string utf8);

    const std::string& Utf8() const { return utf8_; }
    std::wstring Wide() const;
    // The first `most` characters only: what can be seen of a long text.
    std::wstring Wide(std::size_t most) const;
    std::size_t Length() const { return length_; } // in characters
    bool empty() const { return utf8_.empty(); }
    operator std::wstring() const { return Wide(); }
    bool operator==(const ElementText& other) const { return utf8_ == other.utf8_; }

private:
    std::string utf8_;
    std::size_t length_ = 0;
};

std::ostream& operator<<(std::ostream& out, const ElementText& text);

struct Element {
    ElementKind kind = ElementKind::Line;
    std::uint32_t page = 0;
    std::uint32_t color = 0; // 0x00BBGGRR
    std::wstring name;
    std::vector<double> coords;
    ElementText text;
    std::string picture = {}; // a picture's PNG bytes; empty for every other kind
    std::int32_t layer = 0;   // the id of its layer object; layer 0 is every drawing's first
    std::int32_t level = 0;   // higher levels are drawn over lower ones
    // The id of the linked fragment (FragmentObject) the element came with; -1 for none.
    std::int64_t fragment = -1;
    bool operator==(const Element&) const = default;
};

enum class VarType : std::uint8_t { Real = 0, Text = 1 };

// A model variable. A text variable's expression is its text in double quotes ("" for the
// empty text), a real one's is a number or an arithmetic expression over other real variables.
struct Variable {
    VarType type = VarType::Real;
    std::wstring name;
    std::wstring expression;
    double value = 0.0;
    bool operator==(const Variable&) const = default;
};

// One undoable change of the content: a variable or an element at an index, or an object by
// its id, before and after. Empty before means it was inserted, empty after that it was removed.
struct Change {
    bool isVariable = false;
    bool isObject = false;
    std::size_t index = 0;
    std::optional<Variable> varBefore, varAfter;
    std::optional<Element> elemBefore, elemAfter;
    std::shared_ptr<const DVContainerObject> objBefore, objAfter;
    // The technical requirements as a whole, before and after.
    bool isTechRequirements = false;
    std::shared_ptr<const TechReqState> reqBefore, reqAfter;
    // A change of something the container does not hold (a 3D body's material): made forward or
    // taken back by the function.
    std::function<void(bool forward)> outside;
};

// One step of the undo history, undone and redone as a whole.
struct DVAction {
    std::wstring name;
    std::vector<Change> changes;
};

class DVDocument {
public:
    DVDocument();
    virtual ~DVDocument();

    // Pages. A document always has at least one.
    const std::vector<Page>& GetPages() const { return pages_; }
    void SetPages(std::vector<Page> pages);
    int GetCurrentPage() const { return currentPage_; }
    void SetCurrentPage(int index);
    // The status of a page; -1 means the current page. An index outside the list gives the
    // first page's.
    PageStatus GetPageStatus(int index) const;

    // Elements.
    const std::vector<Element>& GetElements() const { return elements_; }
    std::size_t AddElement(Element element);
    bool DeleteElement(std::size_t index);
    // Puts `element` in the place of the one at `index`, undoably; false for an index outside
    // the list. Nothing is recorded when the element is the same.
    bool ReplaceElement(std::size_t index, Element element);
    // Adds an element a command makes: it takes the colour, layer and level chosen for new
    // elements (SetNewElementStyle) before it is added as AddElement does.
    std::size_t AddNewElement(Element element);
    // Who gives new elements their colour, layer and level: the document that holds the
    // content. One; an empty one leaves new elements as they are made.
    void SetNewElementStyle(std::function<void(Element&)> style) { newElementStyle_ = std::move(style); }
    const Element* FindElementByName(const std::wstring& name, bool ignoreCase) const;
    // Copies the geometry of a fragment's current page onto a page of this document, its
    // origin moved to x y, as one undo step of the given name. A fragment's own sheet frame and
    // title block stay behind. Returns the number of elements added; 0 for a page that does not
    // exist.
    // With a `link`, the geometry stays tied to that file: a FragmentObject is made in the same
    // step and the elements carry its id.
    std::size_t InsertFragment(const DVDocument& fragment, std::uint32_t page, double x, double y,
                               const std::wstring& undoName, const std::wstring& link = {});
    // The linked fragments whose link names `path` (compared as the file system does, case
    // and separators aside), in id order.
    std::vector<std::int64_t> FindFragmentsLinkedTo(const std::wstring& path) const;
    // Gives the linked fragment a new file and takes its geometry again from `content` (that
    // file's), as one undo step: what it brought before is removed, the new geometry placed
    // where the fragment lies. False for an id that names no linked fragment.
    bool RelinkFragment(std::int64_t id, const std::wstring& link, const DVDocument& content);
    // Whether any element belongs to the object.
    bool IsObjectUsed(std::int64_t id) const;
    // Removes an object without a step of the history; only the extraction collector does so,
    // for objects nothing uses.
    void DropUnusedObject(std::int64_t id);

    // Objects with ids (DravikKernel/Objects.h): layers, local coordinate systems, 3D
    // coordinate-system elements. Ids are never reused within a container's life.
    // The object of the id; null for an id that names none (any more).
    CDVObject* GetSafeObject(std::int64_t id) const;
    // The objects in id order.
    std::vector<const DVContainerObject*> GetObjects() const;
    // Adds the object under a new id and answers the id; -1 for an object the kernel refuses
    // (a layer whose name IsValidLayerName refuses, an object of no known kind). Undoable.
    std::int64_t CreateElement(std::shared_ptr<DVContainerObject> object);
    // Makes a fixing vector visible; false for an id that names none. Undoable.
    bool ShowElement(std::int64_t id);
    // The page of the index as an object; null outside the pages.
    DVPageObject* GetPageObject(int index) const;
    // Layers by name, compared exactly; null when none has it.
    const DVContainerObject* FindLayer(const std::wstring& name) const;
    // The objects of a loaded file, with their ids, without history.
    void LoadObjects(std::vector<std::shared_ptr<DVContainerObject>> objects);
    // The object the person points at in a list of objects, for the views to highlight.
    void SetLastFoundObject(const CDVObject* object) { lastFound_ = object; }
    const CDVObject* GetLastFoundObject() const { return lastFound_; }

    // Variables. create_* make a new variable (index -1) or replace the one at the index;
    // they return its index, or -1 when the name is empty or taken by another variable, the
    // index is out of range or a real expression is not valid (IsValidRealExpression).
    const std::vector<Variable>& GetVariables() const { return variables_; }
    int FindVariable(const std::wstring& name) const;
    int create_text_var(const std::wstring& name, int index, const std::wstring& value, int length,
                        int flags);
    int create_real_var(const std::wstring& name, int index, const std::wstring& expression, int flags);
    // What an edit box does with a text that is not a number: the name of a real variable
    // gives that variable; a new name becomes a real variable holding `value`; an expression
    // becomes a real variable without a name whose expression it is (one already made with
    // the same expression is given again). `index` and `value` receive the variable and its
    // value. With kEvaluateOnly nothing is made: a name or an expression is only evaluated,
    // and a new one is given the index it would get. Returns 1 on success, 0 when the text is
    // neither a name a variable may have nor an expression that evaluates.
    static constexpr int kEvaluateOnly = 3;
    int create_real_var(const std::wstring& text, int& index, double& value, int flags);
    // Whether a real variable of the name may take the expression: it evaluates and refers to
    // itself neither directly nor through other variables.
    bool IsValidRealExpression(const std::wstring& name, const std::wstring& expression) const;
    // The text of a text variable without its quotes; empty for an unknown name.
    std::wstring GetTextValue(const std::wstring& name) const;

    // Undo. Changes made between start_undo_block and the matching end_undo_block become one
    // step; blocks nest, the outermost one names the step. A change outside a block is a step
    // of its own. Undo and redo are refused while a block is open.
    void start_undo_block(const std::wstring& name);
    // The same with the name given by the kernel's string of the id; the other arguments are
    // the caller's flags, kept for their callers.
    void start_undo_block(int flags, unsigned nameId, int reserved1, int reserved2);
    void end_undo_block();
    bool InUndoBlock() const { return blockDepth_ > 0; }
    // 0 while changes are recorded one step each, 1 while an undo block gathers them.
    int GetUndoMode() const { return InUndoBlock() ? 1 : 0; }
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    std::wstring GetUndoName() const;
    std::wstring GetRedoName() const;
    std::size_t GetUndoCount() const { return undo_.size(); }
    // Appends a step whose changes have already been made; the redo history is dropped.
    void PushAction(DVAction action);
    // Makes a change of something outside the container (forward) and records it like the
    // container's own, so that undo takes it back.
    void RecordOutsideChange(std::function<void(bool forward)> change);

    // The number of changes made so far inside the open block (0 outside one), and taking back
    // the changes of the open block made after such a count.
    // Amends every state of the technical requirements the history holds (before and after
    // each step, done, undone and open), for what is true whatever step is undone.
    void AmendTechRequirementsHistory(const std::function<void(TechReqState&)>& amend);
    std::size_t GetOpenBlockChangeCount() const { return open_ ? open_->changes.size() : 0; }
    void RevertOpenBlockTo(std::size_t count);

    // The technical requirements (DravikKernel/TechRequirements.h), and the record of a change
    // of them.
    TechRequirementManager& GetTechRequirements() { return *techRequirements_; }
    const TechRequirementManager& GetTechRequirements() const { return *techRequirements_; }
    void RecordTechRequirements(std::shared_ptr<const TechReqState> before,
                                std::shared_ptr<const TechReqState> after);
    // The marks drawn over the content (DravikKernel/MarkContainer.h); `MarksChanged` shows
    // them again.
    DVMarkContainer& GetMarkContainer() { return *marks_; }
    const DVMarkContainer& GetMarkContainer() const { return *marks_; }
    void MarksChanged() { notify(); }

    // A number that changes with every change of the content told to the listener (an edit, undo,
    // redo, a load, the marks), never the same for two contents: what was drawn of a content at
    // one revision is what it looks like while the revision stays, its current page and borders
    // apart.
    std::uint64_t GetRevision() const { return revision_; }

    // Any change, undo or redo counts as a modification.
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Puts everything back as a new empty document, without history.
    void ClearContent();
    // The whole content replaced at once, without history (a loaded file).
    void LoadContent(std::vector<Page> pages, std::vector<Variable> variables, std::vector<Element> elements);

    // Called after every change of the content (an edit, undo, redo, a load); the document
    // that holds the content shows it again. One listener; an empty one removes it.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
    // Whether a variable was made, changed or removed (by an edit, undo, redo or a load) since
    // the last call; the listener asks it to tell the variables' own listeners.
    bool TakeVariablesChanged() { return std::exchange(variablesChanged_, false); }

    // The kernel's checks of the content run after it is loaded and after every change; each
    // check's messages go to the reporter (the document's error container). A check stops at
    // kMaxCheckMessages and marks the content, so that whoever lists them can say the list is
    // not whole. The geometry check runs only while the settings' diagnostics flag is on.
    using CheckReporter = std::function<void(ErrorSource, std::vector<ErrorMessage>)>;
    void SetCheckReporter(CheckReporter reporter) { reporter_ = std::move(reporter); }
    void CheckContent();
    static constexpr std::size_t kMaxCheckMessages = 1000;
    bool HasTruncatedMessages() const { return truncated_[0] || truncated_[1]; }

    // The integer values of the system panel's controls by control id, as the running command
    // reads them; nothing for a control that was never given one.
    void set_syspanel_int(int id, int value) { syspanelInts_[id] = value; }
    std::optional<int> get_syspanel_int(int id) const;

    // What the sheet borders and title block are drawn with.
    bool show_sheet_borders() const { return showSheetBorders_; }
    void set_show_sheet_borders(bool show) { showSheetBorders_ = show; }
    std::uint32_t get_border_color() const { return 0x000000; }

private:
    void record(Change change);
    void apply(const Change& change, bool forward);
    void recalculate();
    void checkVariables();
    void checkGeometry();
    void notify();

    std::vector<Page> pages_;
    int currentPage_ = 0;
    std::vector<Element> elements_;
    std::vector<Variable> variables_;
    std::vector<DVAction> undo_, redo_;
    std::optional<DVAction> open_;
    int blockDepth_ = 0;
    bool modified_ = false;
    std::uint64_t revision_;
    bool variablesChanged_ = false;
    bool showSheetBorders_ = true;
    std::function<void()> listener_;
    std::function<void(Element&)> newElementStyle_;
    CheckReporter reporter_;
    bool truncated_[2] = {false, false}; // variables, geometry
    std::map<int, int> syspanelInts_;
    std::map<std::int64_t, std::shared_ptr<const DVContainerObject>> objects_;
    std::int64_t nextId_ = 0;
    mutable std::vector<std::unique_ptr<DVPageObject>> pageObjects_;
    const CDVObject* lastFound_ = nullptr;
    std::unique_ptr<TechRequirementManager> techRequirements_;
    std::unique_ptr<DVMarkContainer> marks_;
};

// The kernel's name of the 2D content of a document.
using Container2D = DVDocument;

// A text in the enclosing double quotes of a text variable's expression, and back.
std::wstring QuoteText(const std::wstring& text);
// The stand-in's rule for text given to a text variable: one pair of enclosing quotes is
// removed, bare text is taken as it is, so "" and an empty text are both the empty text.
std::wstring UnquoteText(const std::wstring& text);

// Evaluates a real expression: numbers, + - * /, parentheses, unary minus and the names of
// real variables of the document. Empty when it does not evaluate.
std::optional<double> EvaluateRealExpression(const std::wstring& expression, const DVDocument* document);

} // namespace Dravik

// Gives the variable at `index` of the content a value as a person types it: a text variable
// takes it as its text, a real one as its expression. The values that depend on it are computed
// again either way (`recalculate` is the callers' flag). An undoable change; false, and nothing
// changed, for no content, an index out of range or an expression the variable cannot take.
bool FORMULA_SetValue(Dravik::DVDocument* content, int index, const std::wstring& value, bool recalculate);

namespace Dravik {} // namespace Dravik

using Dravik::DVDocument;

DV_EXPORTS_END
