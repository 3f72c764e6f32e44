/*
 * Holds a drawing's pages, variables, elements and container objects, together with their undo
 * history. Every edit becomes a Change passed to record, which applies it, recomputes variables or
 * checks geometry, stamps a new revision, notifies the listener, and files the change either as
 * its own step or into the open undo block. Undo and Redo replay a step's changes backwards or
 * forwards through apply and then recompute. Real variables hold an expression that Evaluator
 * parses against the document's variables, and the checks send their findings through reporter_
 * under the Variables and Geometry sources.
 */
#include "DravikKernel/DVDocument.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/MarkContainer.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/TechRequirements.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace Dravik {

namespace {

// The page a document gets when given none: a sheet 420 by 297 named "Sheet 1". SetPages and
// LoadContent fall back to it, so pages_ is never left empty.
std::vector<Page> defaultPages() {
    return {Page{PageKind::Sheet, 420.0, 297.0, L"Sheet 1"}};
}

// Recursive descent over the expression; names are looked up in the document.
class Evaluator {
public:
    // Grammar: a sum is products joined by + or -, a product is unaries joined by * or /, and a
    // unary is a leading minus, a parenthesised sum or an atom. Every operator associates to the
    // left. The text is held by reference and must outlive the evaluator.
    Evaluator(const std::wstring& text, const DVDocument* document) : s_(text), doc_(document) {}

    std::optional<double> run() {
        // The whole text must be consumed: "1+2 3" stops before the 3 and fails, while "2*(3+4)"
        // gives 14.
        auto v = sum();
        skip();
        if (!v || pos_ != s_.size())
            return std::nullopt;
        return v;
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::iswspace(s_[pos_]))
            ++pos_;
    }
    bool eat(wchar_t c) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Any failed operand empties v, which also ends the loop. For example, "8-3-2" is (8-3)-2 = 3.
    std::optional<double> sum() {
        auto v = product();
        while (v) {
            if (eat(L'+')) {
                auto r = product();
                v = r ? std::optional(*v + *r) : std::nullopt;
            } else if (eat(L'-')) {
                auto r = product();
                v = r ? std::optional(*v - *r) : std::nullopt;
            } else
                break;
        }
        return v;
    }
    std::optional<double> product() {
        auto v = unary();
        while (v) {
            if (eat(L'*')) {
                auto r = unary();
                v = r ? std::optional(*v * *r) : std::nullopt;
            } else if (eat(L'/')) {
                auto r = unary();
                // A zero divisor makes the expression fail instead of yielding infinity, so "1/0"
                // has no value.
                v = (r && *r != 0.0) ? std::optional(*v / *r) : std::nullopt;
            } else
                break;
        }
        return v;
    }
    std::optional<double> unary() {
        // Every parenthesis and leading minus passes through here, so 65 nested levels fail the
        // evaluation.
        if (++depth_ > 64) // a pathological nesting is refused, not recursed into
            return std::nullopt;
        std::optional<double> v;
        if (eat(L'-')) {
            auto r = unary();
            v = r ? std::optional(-*r) : std::nullopt;
        } else if (eat(L'(')) {
            v = sum();
            if (!eat(L')'))
                v.reset();
        } else
            v = atom();
        --depth_;
        return v;
    }
    std::optional<double> atom() {
        skip();
        const std::size_t start = pos_;
        // A number is a run of digits and dots with an optional exponent, and stod must use all of
        // it. "1.2.3" parses only "1.2" and fails, and so does a bare "1e".
        if (pos_ < s_.size() && (std::iswdigit(s_[pos_]) || s_[pos_] == L'.')) {
            while (pos_ < s_.size() && (std::iswdigit(s_[pos_]) || s_[pos_] == L'.'))
                ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == L'e' || s_[pos_] == L'E')) {
                ++pos_;
                if (pos_ < s_.size() && (s_[pos_] == L'+' || s_[pos_] == L'-'))
                    ++pos_;
                while (pos_ < s_.size() && std::iswdigit(s_[pos_]))
                    ++pos_;
            }
            const std::wstring number = s_.substr(start, pos_ - start);
            try {
                std::size_t used = 0;
                const double v = std::stod(number, &used);
                if (used == number.size())
                    return v;
            } catch (...) {
            }
            return std::nullopt;
        }
        // A name is letters, digits, _ and $. It cannot start with a digit or a dot, since those
        // take the number branch. Only a Real variable of the document gives a value; a text
        // variable, an unknown name, no document, or an empty atom such as the end of "2+" makes
        // the atom fail.
        while (pos_ < s_.size() && (std::iswalnum(s_[pos_]) || s_[pos_] == L'_' || s_[pos_] == L'$'))
            ++pos_;
        if (pos_ == start || !doc_)
            return std::nullopt;
        const int i = doc_->FindVariable(s_.substr(start, pos_ - start));
        if (i < 0 || doc_->GetVariables()[i].type != VarType::Real)
            return std::nullopt;
        return doc_->GetVariables()[i].value;
    }

    const std::wstring& s_;
    const DVDocument* doc_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// The names an expression refers to.
std::vector<std::wstring> namesIn(const std::wstring& s) {
    // Splits the text into tokens as Evaluator::atom does, so an exponent is never taken for a
    // name: "x1+2e5*y" gives x1 and y, not e5. A digit run also swallows the letters after it, so
    // "2abc" yields no name.
    std::vector<std::wstring> names;
    std::size_t i = 0;
    while (i < s.size()) {
        if (std::iswdigit(s[i]) || s[i] == L'.') { // a number, exponent included
            while (i < s.size() && (std::iswalnum(s[i]) || s[i] == L'.'))
                ++i;
        } else if (std::iswalpha(s[i]) || s[i] == L'_' || s[i] == L'$') {
            const std::size_t start = i;
            while (i < s.size() && (std::iswalnum(s[i]) || s[i] == L'_' || s[i] == L'$'))
                ++i;
            names.push_back(s.substr(start, i - start));
        } else
            ++i;
    }
    return names;
}

} // namespace

std::wstring QuoteText(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Strips one pair of quotes only when both ends have one and there are at least two characters, so
// a lone quote stays as it is. Inner quotes are neither escaped by QuoteText nor unescaped here.
std::wstring UnquoteText(const std::wstring& text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return text.substr(1, text.size() - 2);
    return text;
}

std::optional<double> EvaluateRealExpression(const std::wstring& expression, const DVDocument* document) {
    return Evaluator(expression, document).run();
}

namespace {

// A change made is a step of its own, or a part of the open block's.
void keepChange(std::optional<DVAction>& open, std::vector<DVAction>& undo, std::vector<DVAction>& redo,
                Change change) {
    // Inside an undo block the change joins the block, and end_undo_block clears redo later.
    // Outside a block the change becomes a one-change step and clears redo at once, because a new
    // step makes the redo list stale.
    if (open) {
        open->changes.push_back(std::move(change));
    } else {
        undo.push_back(DVAction{{}, {std::move(change)}});
        redo.clear();
    }
}

} // namespace

namespace {
// Revisions are drawn from one sequence, so that no two contents ever share one.
std::uint64_t nextRevision() {
    // One counter serves every document in the process and starts from 1, so no revision ever
    // describes two contents; being atomic, it gives concurrent documents distinct numbers.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
} // namespace

DVDocument::DVDocument()
    : pages_(defaultPages()), revision_(nextRevision()),
      techRequirements_(std::make_unique<TechRequirementManager>(*this)),
      marks_(std::make_unique<DVMarkContainer>()) {}
DVDocument::~DVDocument() = default;

// Page edits bypass record: they set modified and notify, but leave no undo step. The current page
// goes through SetCurrentPage again because the old index may no longer exist.
void DVDocument::SetPages(std::vector<Page> pages) {
    pages_ = pages.empty() ? defaultPages() : std::move(pages);
    SetCurrentPage(currentPage_);
    modified_ = true;
    notify();
}

// An index out of range falls back to the first page, not the nearest one: 5 with three pages
// gives 0.
void DVDocument::SetCurrentPage(int index) {
    currentPage_ = (index >= 0 && index < static_cast<int>(pages_.size())) ? index : 0;
}

std::optional<int> DVDocument::get_syspanel_int(int id) const {
    const auto it = syspanelInts_.find(id);
    if (it == syspanelInts_.end())
        return std::nullopt;
    return it->second;
}

// A negative index means the current page, and any index past the end means page 0. The status has
// its origin at 0,0 and the page's size.
PageStatus DVDocument::GetPageStatus(int index) const {
    if (index < 0)
        index = currentPage_;
    const Page& page = pages_[index < static_cast<int>(pages_.size()) ? index : 0];
    return {0.0, 0.0, page.width, page.height};
}

std::size_t DVDocument::AddElement(Element element) {
    Change c;
    // The change sits at index size, so apply appends; record applies it at once, so the new
    // element is at size-1 afterwards, inside an undo block too.
    c.index = elements_.size();
    c.elemAfter = std::move(element);
    record(std::move(c));
    return elements_.size() - 1;
}

bool DVDocument::DeleteElement(std::size_t index) {
    if (index >= elements_.size())
        return false;
    Change c;
    c.index = index;
    // The removed element is copied into the change so Undo can put it back at the same index.
    c.elemBefore = elements_[index];
    record(std::move(c));
    return true;
}

bool DVDocument::ReplaceElement(std::size_t index, Element element) {
    if (index >= elements_.size())
        return false;
    // Replacing an element with an equal one records nothing and still reports success.
    if (elements_[index] == element)
        return true;
    Change c;
    c.index = index;
    c.elemBefore = elements_[index];
    c.elemAfter = std::move(element);
    record(std::move(c));
    return true;
}

std::size_t DVDocument::AddNewElement(Element element) {
    // The style hook, when set, runs before recording, so the undo step holds the styled element.
    if (newElementStyle_)
        newElementStyle_(element);
    return AddElement(std::move(element));
}

const Element* DVDocument::FindElementByName(const std::wstring& name, bool ignoreCase) const {
    // With ignoreCase the lengths must match and each pair of characters is compared through
    // towlower. An empty name never matches, not even an unnamed element, and the first match in
    // element order wins.
    auto same = [&](const std::wstring& other) {
        if (!ignoreCase)
            return other == name;
        return other.size() == name.size() &&
               std::equal(other.begin(), other.end(), name.begin(),
                          [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
    };
    for (const Element& e : elements_)
        if (!name.empty() && same(e.name))
            return &e;
    return nullptr;
}

namespace {

// The elements of a fragment's current page as they land on a page of another document, its
// origin at x y; its own sheet frame and title block stay behind.
std::vector<Element> placedFragmentElements(const DVDocument& fragment, std::uint32_t page, double x,
                                            double y, std::int64_t owner) {
    // Only elements on the fragment's current page are placed, and each gets the target page and
    // owner (-1 for none). Lines, polylines and pictures shift every x,y pair; other kinds shift
    // only their first pair, so a circle {10, 20, 5} placed at 100,50 becomes {110, 70, 5}.
    std::vector<Element> placed;
    const int from = fragment.GetCurrentPage();
    for (const Element& source : fragment.GetElements()) {
        if (static_cast<int>(source.page) != from || source.kind == ElementKind::SheetFrame ||
            source.kind == ElementKind::TitleBlock)
            continue;
        Element e = source;
        e.page = page;
        e.fragment = owner;
        // Points move; radii, angles and text heights do not.
        const std::size_t points =
            e.kind == ElementKind::Polyline || e.kind == ElementKind::Line || e.kind == ElementKind::Picture
                ? e.coords.size()
                : 2;
        for (std::size_t i = 0; i + 1 < points; i += 2) {
            e.coords[i] += x;
            e.coords[i + 1] += y;
        }
        placed.push_back(std::move(e));
    }
    return placed;
}

// Two paths of one file: the same text once separators are alike and case is set aside, as the
// drive table the paths come through compares them.
bool sameFragmentFile(const std::wstring& a, const std::wstring& b) {
    // Slashes become backslashes and every other character is lowered before comparing, so
    // "C:/A/b.frw" and "c:\a\B.frw" match. Texts of different lengths never match, so "a//b" and
    // "a/b" count as different files.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const wchar_t x = a[i] == L'/' ? L'\\' : std::towlower(a[i]);
        const wchar_t y = b[i] == L'/' ? L'\\' : std::towlower(b[i]);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::size_t DVDocument::InsertFragment(const DVDocument& fragment, std::uint32_t page, double x, double y,
                                       const std::wstring& undoName, const std::wstring& link) {
    // Inserting a document into itself, or onto a page that does not exist, adds nothing and
    // returns 0. Otherwise the result is the number of elements added.
    if (page >= pages_.size() || &fragment == this)
        return 0;
    std::vector<Element> placed = placedFragmentElements(fragment, page, x, y, -1);
    // The object and all the elements form one undo step. The object is created first so its id is
    // known and can be stored in each element as owner; without a link the elements keep owner -1.
    // An empty fragment opens and closes an empty block, which end_undo_block discards.
    start_undo_block(undoName);
    // A link without geometry would be an object nothing uses.
    if (!link.empty() && !placed.empty()) {
        auto object = std::make_shared<FragmentObject>();
        object->link = link;
        object->page = page;
        object->x = x;
        object->y = y;
        const std::int64_t owner = CreateElement(std::move(object));
        for (Element& e : placed)
            e.fragment = owner;
    }
    for (Element& e : placed)
        AddElement(std::move(e));
    end_undo_block();
    return placed.size();
}

std::vector<std::int64_t> DVDocument::FindFragmentsLinkedTo(const std::wstring& path) const {
    // Collects the ids of fragment objects whose link names the same file, as judged by
    // sameFragmentFile. Other object types fail the dynamic_cast and are skipped.
    std::vector<std::int64_t> found;
    for (const auto& [id, object] : objects_)
        if (const auto* linked = dynamic_cast<const FragmentObject*>(object.get());
            linked != nullptr && sameFragmentFile(linked->link, path))
            found.push_back(id);
    return found;
}

// Replaces the object with a copy that carries the new link, removes every element it owns, and
// places the content's current page again at the object's stored page and origin, all as one undo
// step. Returns false for an unknown id, an object that is not a fragment, or the document itself
// as content.
bool DVDocument::RelinkFragment(std::int64_t id, const std::wstring& link, const DVDocument& content) {
    const auto it = objects_.find(id);
    const auto* linked =
        it == objects_.end() ? nullptr : dynamic_cast<const FragmentObject*>(it->second.get());
    if (linked == nullptr || &content == this)
        return false;
    auto relinked = std::make_shared<FragmentObject>(*linked);
    relinked->link = link;
    start_undo_block(L"Relink fragment");
    Change c;
    c.isObject = true;
    c.index = static_cast<std::size_t>(id);
    c.objBefore = it->second;
    c.objAfter = relinked;
    record(std::move(c));
    // From the end, so that the indexes still to come stay where they are.
    for (std::size_t i = elements_.size(); i-- > 0;)
        if (elements_[i].fragment == id)
            DeleteElement(i);
    for (Element& e : placedFragmentElements(content, relinked->page, relinked->x, relinked->y, id))
        AddElement(std::move(e));
    end_undo_block();
    return true;
}

bool DVDocument::IsObjectUsed(std::int64_t id) const {
    return std::ranges::any_of(elements_, [id](const Element& e) { return e.fragment == id; });
}

// The removal is not recorded, so it cannot be undone, and it does nothing while an element still
// names the object as owner. lastFound_ is cleared when it points at the object, so it never
// refers to an erased one.
void DVDocument::DropUnusedObject(std::int64_t id) {
    const auto it = objects_.find(id);
    if (it == objects_.end() || IsObjectUsed(id))
        return;
    if (lastFound_ == it->second.get())
        lastFound_ = nullptr;
    objects_.erase(it);
    modified_ = true;
    notify();
}

// A linear search in which the first variable with the name wins. The unnamed expression variables
// all share the empty name.
int DVDocument::FindVariable(const std::wstring& name) const {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int DVDocument::create_text_var(const std::wstring& name, int index, const std::wstring& value, int length,
                                int) {
    // The value is unquoted, cut to length characters when length is positive, and quoted again:
    // "abcdef" in quotes with length 3 is stored as "abc" in quotes.
    std::wstring text = UnquoteText(value);
    if (length > 0 && text.size() > static_cast<std::size_t>(length))
        text.resize(length);
    Variable v{VarType::Text, name, QuoteText(text), 0.0};
    const int other = FindVariable(name);
    // Returns -1 for an empty name, an index outside -1..size-1, or a name held by another
    // variable. Index -1 appends; any other index replaces that variable. On success the result is
    // the new or replaced variable's index.
    if (name.empty() || index < -1 || index >= static_cast<int>(variables_.size()) ||
        (other >= 0 && other != index))
        return -1;
    Change c;
    c.isVariable = true;
    c.index = index < 0 ? variables_.size() : index;
    if (index >= 0)
        c.varBefore = variables_[index];
    c.varAfter = std::move(v);
    record(std::move(c));
    return static_cast<int>(index < 0 ? variables_.size() - 1 : index);
}

bool DVDocument::IsValidRealExpression(const std::wstring& name, const std::wstring& expression) const {
    // The expression must first evaluate with the current values. Then every name it reaches,
    // directly or through other variables' expressions, is walked, and reaching name itself means
    // a cycle. Example: with a = "b+1", setting b to "a*2" reaches a, then b, and is refused.
    if (!EvaluateRealExpression(expression, this))
        return false;
    // A walk through the references; a variable seen once is not walked again.
    std::vector<std::wstring> pending = namesIn(expression), seen;
    while (!pending.empty()) {
        const std::wstring next = std::move(pending.back());
        pending.pop_back();
        if (next == name)
            return false;
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            continue;
        seen.push_back(next);
        const int i = FindVariable(next);
        if (i >= 0)
            for (std::wstring& n : namesIn(variables_[i].expression))
                pending.push_back(std::move(n));
    }
    return true;
}

// The value is computed with the current variables before any check. A replaced variable keeps its
// index, and the step records the old and new variable for undo.
int DVDocument::create_real_var(const std::wstring& name, int index, const std::wstring& expression, int) {
    const auto value = EvaluateRealExpression(expression, this);
    const int other = FindVariable(name);
    if (!value || !IsValidRealExpression(name, expression) || name.empty() || index < -1 ||
        index >= static_cast<int>(variables_.size()) || (other >= 0 && other != index))
        return -1;
    Change c;
    c.isVariable = true;
    c.index = index < 0 ? variables_.size() : index;
    if (index >= 0)
        c.varBefore = variables_[index];
    c.varAfter = Variable{VarType::Real, name, expression, *value};
    record(std::move(c));
    return static_cast<int>(index < 0 ? variables_.size() - 1 : index);
}

namespace {

// Accepts 1 to 255 letters, digits, _ and $, not starting with a digit or a dot, so the text reads
// as a single name in an expression.
bool isVariableName(const std::wstring& text) {
    if (text.empty() || text.size() > 255 || std::iswdigit(text[0]) || text[0] == L'.')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'$'; });
}

// Names that read as numbers elsewhere would be taken for one.
bool isReservedName(const std::wstring& text) {
    std::wstring lower;
    for (wchar_t c : text)
        lower += static_cast<wchar_t>(std::towlower(c));
    return lower == L"nan" || lower == L"inf" || lower == L"infinity";
}

// %.17g gives enough digits for the text to evaluate back to the same double: 0.1 becomes
// "0.10000000000000001".
std::wstring valueText(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.17g", value);
    return text;
}

} // namespace

// Returns 1 with index and value filled in, or 0. The name of an existing Real variable gives that
// variable. An unknown name is created with the incoming value written as its expression; under
// kEvaluateOnly it only gets the index it would have. Any other text is evaluated: an unnamed
// variable with the same text is reused, otherwise one is appended, and under kEvaluateOnly only
// the future index and the value are given.
int DVDocument::create_real_var(const std::wstring& text, int& index, double& value, int flags) {
    const bool create = flags != kEvaluateOnly;
    if (isVariableName(text)) {
        if (isReservedName(text))
            return 0;
        const int found = FindVariable(text);
        if (found >= 0) {
            if (variables_[found].type != VarType::Real)
                return 0;
            index = found;
            value = variables_[found].value;
            return 1;
        }
        // Only a finite incoming value can become the new variable's expression.
        if (!std::isfinite(value))
            return 0;
        if (!create) {
            index = static_cast<int>(variables_.size());
            return 1;
        }
        const int made = create_real_var(text, -1, valueText(value), 0);
        if (made < 0)
            return 0;
        index = made;
        return 1;
    }
    const std::optional<double> evaluated = EvaluateRealExpression(text, this);
    if (!evaluated || !std::isfinite(*evaluated))
        return 0;
    // Reuse needs the exact same text, so "1+2" and "1 + 2" make two unnamed variables.
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].name.empty() && variables_[i].type == VarType::Real &&
            variables_[i].expression == text) {
            index = static_cast<int>(i);
            value = variables_[i].value;
            return 1;
        }
    value = *evaluated;
    index = static_cast<int>(variables_.size());
    if (!create)
        return 1;
    Change c;
    c.isVariable = true;
    c.index = variables_.size();
    c.varAfter = Variable{VarType::Real, L"", text, *evaluated};
    record(std::move(c));
    return 1;
}

// Returns empty both for a missing name and for a variable that is not text; otherwise the stored
// value without its quotes.
std::wstring DVDocument::GetTextValue(const std::wstring& name) const {
    const int i = FindVariable(name);
    if (i < 0 || variables_[i].type != VarType::Text)
        return {};
    return UnquoteText(variables_[i].expression);
}

// Accepts 1 to 255 characters with no control character; anything below 0x20, and DEL (0x7F), is
// refused, while spaces are allowed.
bool IsValidLayerName(const std::wstring& name) {
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

std::wstring GetCurrentFixingComment(std::uint32_t type) {
    return type == 2 ? L"Local coordinate system" : L"Fixing vector";
}

CDVObject* DVDocument::GetSafeObject(std::int64_t id) const {
    const auto it = objects_.find(id);
    // The container hands out its objects for reading and for the panels' parameters; a
    // change to their content goes through CreateElement or ShowElement.
    return it == objects_.end() ? nullptr : const_cast<DVContainerObject*>(it->second.get());
}

std::vector<const DVContainerObject*> DVDocument::GetObjects() const {
    std::vector<const DVContainerObject*> all;
    all.reserve(objects_.size());
    for (const auto& [id, object] : objects_)
        all.push_back(object.get());
    return all;
}

// Only kObjectTypeLayer, kObjectTypeLCS, kObjectTypeCS3D and kObjectTypeFragment are accepted, and
// a layer needs a valid name; anything else gives -1. The id is nextId_, and apply raises nextId_
// past it, so the next object gets a new id. Layer names are not checked for duplicates.
std::int64_t DVDocument::CreateElement(std::shared_ptr<DVContainerObject> object) {
    if (object == nullptr)
        return -1;
    const int type = object->GetTypeCode();
    if (type == kObjectTypeLayer && !IsValidLayerName(object->name))
        return -1;
    if (type != kObjectTypeLayer && type != kObjectTypeLCS && type != kObjectTypeCS3D &&
        type != kObjectTypeFragment)
        return -1;
    const std::int64_t id = nextId_;
    object->SetId(id);
    Change c;
    c.isObject = true;
    c.index = static_cast<std::size_t>(id);
    c.objAfter = std::move(object);
    record(std::move(c));
    return id;
}

// True when the fixing point is now visible, including one that already was, for which nothing is
// recorded. False for an unknown id or another object type. A visible copy replaces the object, so
// the undo step keeps the hidden original.
bool DVDocument::ShowElement(std::int64_t id) {
    const auto it = objects_.find(id);
    if (it == objects_.end())
        return false;
    const auto* point = dynamic_cast<const FIXING_POINT*>(it->second.get());
    if (point == nullptr || point->visible)
        return point != nullptr;
    auto shown = std::make_shared<FIXING_POINT>(*point);
    shown->visible = true;
    Change c;
    c.isObject = true;
    c.index = static_cast<std::size_t>(id);
    c.objBefore = it->second;
    c.objAfter = std::move(shown);
    record(std::move(c));
    return true;
}

// Page objects are made lazily in a cache resized to the page count, and an entry is rebuilt when
// its page's name changes. The returned pointer stays valid only until that entry is rebuilt or
// dropped.
DVPageObject* DVDocument::GetPageObject(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return nullptr;
    if (pageObjects_.size() != pages_.size())
        pageObjects_.resize(pages_.size());
    auto& object = pageObjects_[static_cast<std::size_t>(index)];
    if (object == nullptr || object->GetName() != pages_[static_cast<std::size_t>(index)].name)
        object = std::make_unique<DVPageObject>(index, pages_[static_cast<std::size_t>(index)].name);
    return object.get();
}

// Returns the first layer whose name matches exactly, case included.
const DVContainerObject* DVDocument::FindLayer(const std::wstring& name) const {
    for (const auto& [id, object] : objects_)
        if (object->GetTypeCode() == kObjectTypeLayer && object->name == name)
            return object.get();
    return nullptr;
}

// Replaces all objects outside the undo history. nextId_ ends one past the largest id, so with ids
// 3 and 7 the next object gets 8. When an id appears twice, the later object is kept.
void DVDocument::LoadObjects(std::vector<std::shared_ptr<DVContainerObject>> objects) {
    objects_.clear();
    nextId_ = 0;
    for (auto& object : objects) {
        nextId_ = std::max(nextId_, object->GetId() + 1);
        const std::int64_t id = object->GetId();
        objects_[id] = std::move(object);
    }
    lastFound_ = nullptr;
    notify();
}

void DVDocument::start_undo_block(int, unsigned nameId, int, int) {
    start_undo_block(DVLoadString(nameId));
}

// Blocks nest by counting: only the outermost start opens the block and names it, and the names
// given by inner starts are ignored.
void DVDocument::start_undo_block(const std::wstring& name) {
    if (blockDepth_++ == 0)
        open_ = DVAction{name, {}};
}

// An end without a start is ignored, and only the outermost end closes the block. An empty block
// leaves no step; anything else becomes one step and clears redo.
void DVDocument::end_undo_block() {
    if (blockDepth_ == 0 || --blockDepth_ > 0)
        return;
    DVAction action = std::move(*open_);
    open_.reset();
    if (!action.changes.empty()) {
        undo_.push_back(std::move(action));
        redo_.clear();
    }
}

// Undo and redo are refused while a block is open, since its changes are not yet a step.
bool DVDocument::CanUndo() const {
    return blockDepth_ == 0 && !undo_.empty();
}
bool DVDocument::CanRedo() const {
    return blockDepth_ == 0 && !redo_.empty();
}

// Changes are reverted last to first, so each index points where it did when that change was made.
// Variables are recomputed afterwards because apply only restores stored values.
bool DVDocument::Undo() {
    if (!CanUndo())
        return false;
    DVAction action = std::move(undo_.back());
    undo_.pop_back();
    for (auto it = action.changes.rbegin(); it != action.changes.rend(); ++it)
        apply(*it, false);
    recalculate();
    redo_.push_back(std::move(action));
    modified_ = true;
    notify();
    return true;
}

// Redo replays the changes in recorded order, for the same reason Undo reverses them.
bool DVDocument::Redo() {
    if (!CanRedo())
        return false;
    DVAction action = std::move(redo_.back());
    redo_.pop_back();
    for (const Change& c : action.changes)
        apply(c, true);
    recalculate();
    undo_.push_back(std::move(action));
    modified_ = true;
    notify();
    return true;
}

std::wstring DVDocument::GetUndoName() const {
    return undo_.empty() ? std::wstring() : undo_.back().name;
}
std::wstring DVDocument::GetRedoName() const {
    return redo_.empty() ? std::wstring() : redo_.back().name;
}

// The action's changes are not applied here, only kept: inside an open block they join it;
// otherwise the action becomes a step and redo is cleared.
void DVDocument::PushAction(DVAction action) {
    if (open_) {
        for (Change& c : action.changes)
            open_->changes.push_back(std::move(c));
    } else {
        undo_.push_back(std::move(action));
        redo_.clear();
    }
    modified_ = true;
    notify();
}

void DVDocument::ClearContent() {
    LoadContent(defaultPages(), {}, {});
}

// Starts over: the content, objects, technical requirements, marks and whole undo history are
// replaced, the document counts as unmodified, and the checks report on the new content. Loaded
// variables keep their stored values, since CheckContent does not assign any.
void DVDocument::LoadContent(std::vector<Page> pages, std::vector<Variable> variables,
                             std::vector<Element> elements) {
    pages_ = pages.empty() ? defaultPages() : std::move(pages);
    currentPage_ = 0;
    variables_ = std::move(variables);
    variablesChanged_ = true;
    elements_ = std::move(elements);
    objects_.clear();
    nextId_ = 0;
    lastFound_ = nullptr;
    techRequirements_->LoadState({});
    marks_->Clear();
    undo_.clear();
    redo_.clear();
    open_.reset();
    blockDepth_ = 0;
    modified_ = false;
    CheckContent();
    notify();
}

// Every notification stamps a new revision, even when nothing a listener compares has changed.
void DVDocument::notify() {
    revision_ = nextRevision();
    if (listener_)
        listener_();
}

// The change is applied before it is kept, so the document already shows it when listeners are
// told. A variable change recomputes every variable and runs all checks; any other change only
// rechecks geometry.
void DVDocument::record(Change change) {
    apply(change, true);
    if (change.isVariable)
        recalculate();
    else
        checkGeometry(); // elements change no variable
    modified_ = true;
    notify();
    keepChange(open_, undo_, redo_, std::move(change));
}

// Undoes and drops the open block's changes after the first count, last first, and leaves the
// block open. With five changes and count 2, changes 4, 3 and 2 (counting from 0) are reverted. A
// count at or beyond the block's size does nothing.
void DVDocument::RevertOpenBlockTo(std::size_t count) {
    if (!open_ || count >= open_->changes.size())
        return;
    for (std::size_t i = open_->changes.size(); i-- > count;)
        apply(open_->changes[i], false);
    open_->changes.resize(count);
    recalculate();
    notify();
}

void DVDocument::RecordTechRequirements(std::shared_ptr<const TechReqState> before,
                                        std::shared_ptr<const TechReqState> after) {
    Change c;
    c.isTechRequirements = true;
    c.reqBefore = std::move(before);
    c.reqAfter = std::move(after);
    // The state is already the new one: recording only keeps the step.
    modified_ = true;
    notify();
    keepChange(open_, undo_, redo_, std::move(c));
}

// States are held as const pointers, possibly shared by several steps, so each one is copied,
// amended and swapped in rather than changed in place. The walk covers undo, redo and the open
// block alike.
void DVDocument::AmendTechRequirementsHistory(const std::function<void(TechReqState&)>& amend) {
    const auto amended = [&](std::shared_ptr<const TechReqState>& state) {
        if (state == nullptr)
            return;
        auto copy = std::make_shared<TechReqState>(*state);
        amend(*copy);
        state = std::move(copy);
    };
    const auto amendAction = [&](DVAction& action) {
        for (Change& c : action.changes)
            if (c.isTechRequirements) {
                amended(c.reqBefore);
                amended(c.reqAfter);
            }
    };
    for (DVAction& action : undo_)
        amendAction(action);
    for (DVAction& action : redo_)
        amendAction(action);
    if (open_)
        amendAction(*open_);
}

// record calls the function with true straight away; Undo later calls it with false, and Redo with
// true again.
void DVDocument::RecordOutsideChange(std::function<void(bool forward)> change) {
    Change c;
    c.outside = std::move(change);
    record(std::move(c));
}

// An object change with no target erases the object, clearing lastFound_ if it pointed there;
// otherwise the object is set and nextId_ raised past its id. For variables and elements, before
// and after together mean replace, after alone means insert at index, and before alone means
// erase, so changes stay valid only when replayed in exact reverse order.
void DVDocument::apply(const Change& c, bool forward) {
    if (c.outside) {
        c.outside(forward);
    } else if (c.isTechRequirements) {
        GetTechRequirements().Restore(forward ? *c.reqAfter : *c.reqBefore);
    } else if (c.isObject) {
        const auto& to = forward ? c.objAfter : c.objBefore;
        const auto id = static_cast<std::int64_t>(c.index);
        if (to) {
            objects_[id] = to;
            nextId_ = std::max(nextId_, id + 1);
        } else {
            if (lastFound_ == objects_[id].get())
                lastFound_ = nullptr;
            objects_.erase(id);
        }
    } else if (c.isVariable) {
        const auto& to = forward ? c.varAfter : c.varBefore;
        const auto& from = forward ? c.varBefore : c.varAfter;
        variablesChanged_ = true;
        if (to && from)
            variables_[c.index] = *to;
        else if (to)
            variables_.insert(variables_.begin() + c.index, *to);
        else
            variables_.erase(variables_.begin() + c.index);
    } else {
        const auto& to = forward ? c.elemAfter : c.elemBefore;
        const auto& from = forward ? c.elemBefore : c.elemAfter;
        if (to && from)
            elements_[c.index] = *to;
        else if (to)
            elements_.insert(elements_.begin() + c.index, *to);
        else
            elements_.erase(elements_.begin() + c.index);
    }
}

// Real variables that refer to others follow them: each is evaluated again in order, as
// often as there are variables, so chains settle whatever their order.
void DVDocument::recalculate() {
    // A failed evaluation keeps the old value. Example: [c = b+1 (3), b = a+1 (2), a = 2]. Pass 1
    // sets b to 3, pass 2 sets c to 4, and pass 3 changes nothing and ends the loop.
    for (std::size_t pass = 0; pass < variables_.size(); ++pass) {
        bool changed = false;
        for (Variable& v : variables_) {
            if (v.type != VarType::Real)
                continue;
            if (auto value = EvaluateRealExpression(v.expression, this); value && *value != v.value) {
                v.value = *value;
                changed = true;
                variablesChanged_ = true;
            }
        }
        if (!changed)
            break;
    }
    CheckContent();
}

namespace {

// An unnamed element is named by its 1-based position: index 2 gives "#3".
std::wstring elementName(const Element& element, std::size_t index) {
    return element.name.empty() ? L"#" + std::to_wstring(index + 1) : element.name;
}

// What an element of the kind needs to be seen; empty when it has it.
std::wstring missingExtent(const Element& element) {
    // Lists with too few coordinates are not reported. !(r > 0) also reports a NaN radius or
    // height. A picture needs x1 < x2 and y1 < y2.
    const std::vector<double>& c = element.coords;
    switch (element.kind) {
    case ElementKind::Line:
        if (c.size() >= 4 && c[0] == c[2] && c[1] == c[3])
            return L"has no length";
        break;
    case ElementKind::Circle:
    case ElementKind::Arc:
        if (c.size() >= 3 && !(c[2] > 0))
            return L"has no radius";
        break;
    case ElementKind::Text:
        if (c.size() >= 3 && !(c[2] > 0))
            return L"has no height";
        break;
    case ElementKind::Picture:
        if (c.size() >= 4 && !(c[0] < c[2] && c[1] < c[3]))
            return L"has no area";
        break;
    default:
        break;
    }
    return {};
}

} // namespace

void DVDocument::CheckContent() {
    checkVariables();
    checkGeometry();
}

// Without a reporter nothing is checked. Otherwise the list is always sent, empty when every
// expression evaluates, so fixed errors disappear. At kMaxCheckMessages the rest are cut and
// truncated_[0] records it. Unnamed expressions carry no object name, so they cannot be blocked by
// object.
void DVDocument::checkVariables() {
    if (!reporter_)
        return;
    std::vector<ErrorMessage> messages;
    truncated_[0] = false;
    for (const Variable& v : variables_) {
        if (v.type != VarType::Real || EvaluateRealExpression(v.expression, this))
            continue;
        if (messages.size() == kMaxCheckMessages) {
            truncated_[0] = true;
            break;
        }
        ErrorMessage message;
        if (v.name.empty()) {
            message.text = L"The expression \"" + v.expression + L"\" cannot be evaluated";
        } else {
            message.text =
                L"Variable \"" + v.name + L"\": the expression \"" + v.expression + L"\" cannot be evaluated";
            message.objects.push_back(v.name);
        }
        messages.push_back(std::move(message));
    }
    reporter_(ErrorSource::Variables, std::move(messages));
}

// With diagnostics off an empty list is still sent, which clears earlier geometry messages.
// truncated_[1] marks a cut list, as for variables.
void DVDocument::checkGeometry() {
    if (!reporter_)
        return;
    std::vector<ErrorMessage> messages;
    truncated_[1] = false;
    if (GetSettings().diagnostics)
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            const std::wstring missing = missingExtent(elements_[i]);
            if (missing.empty())
                continue;
            if (messages.size() == kMaxCheckMessages) {
                truncated_[1] = true;
                break;
            }
            const std::wstring name = elementName(elements_[i], i);
            messages.push_back(
                ErrorMessage{ErrorSource::Geometry, L"Element " + name + L" " + missing, {name}});
        }
    reporter_(ErrorSource::Geometry, std::move(messages));
}

} // namespace Dravik

// Sets the variable at index to value according to its current type and keeps its name. A text
// value is quoted first because create_text_var unquotes it; a real value is taken as an
// expression and must pass the cycle check. Success means the variable stayed at index.
bool FORMULA_SetValue(Dravik::DVDocument* content, int index, const std::wstring& value, bool) {
    using Dravik::VarType;
    if (content == nullptr || index < 0 || static_cast<std::size_t>(index) >= content->GetVariables().size())
        return false;
    const Dravik::Variable& variable = content->GetVariables()[static_cast<std::size_t>(index)];
    const std::wstring name = variable.name;
    return (variable.type == VarType::Text
                ? content->create_text_var(name, index, Dravik::QuoteText(value), 0, 0)
                : content->create_real_var(name, index, value, 0)) == index;
}
