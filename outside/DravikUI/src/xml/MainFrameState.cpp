/*
 * Loads, merges and saves a main window's state as XML: its window rectangle, show command,
 * version, menu bar, ribbon bar, tool bars and frameless tool bar. Element::load reads a node's
 * version, then calls loadAttributes, then calls loadElement for each applicable child;
 * MainFrameState fills those two hooks. loadDefault picks the main window element out of a file,
 * resets the state, loads it and then calls resolvePopupBars, which fills each empty popup that
 * names a tool bar with a copy of that bar's controls. Menu and ribbon bars are held through
 * shared pointers, so merge and resolvePopupBars copy a bar before changing it, and states that
 * share the old object keep it.
 */
#include "DravikUI/XMLMainFrameState.h"

#include "DravikUI/XML.h"

#include "NodeText.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <functional>
#include <set>
#include <type_traits>

namespace Dravik::UI {
namespace {

using namespace dvui::xml;
namespace TN = XML::TagNames;
namespace A = XML::AttributeNames;

// Reads four integers in the order store writes them (left, top, right, bottom). One bad token
// rejects the whole text: an excluded token, a token that is not an integer, or a fifth value. For
// example, "10,20,300,400" gives {10,20,300,400}, while "10,20,300" ends with count 3 and gives
// nullopt.
std::optional<XML::WindowRect> parseRect(std::wstring_view text) {
    int parts[4];
    int count = 0;
    bool bad = false;
    XML::ParseValueSet(text, [&](std::wstring_view token, bool excluded) {
        const auto value = parseInt(token);
        // The count == 4 test also keeps a fifth value from being written past the end of parts.
        if (excluded || !value || count == 4)
            bad = true;
        else
            parts[count++] = *value;
    });
    if (bad || count != 4)
        return std::nullopt;
    return XML::WindowRect{parts[0], parts[1], parts[2], parts[3]};
}

// Pairs each stored window-state name with the show command it loads as. Command 1 is the one
// reset sets and the one store leaves unwritten.
struct ShowState {
    std::wstring_view name;
    int command;
};
constexpr ShowState kShowStates[] = {{L"normal", 1}, {L"minimized", 2}, {L"maximized", 3}};

} // namespace

// Returns false only when the element's major version is newer than the format's, and then none of
// its attributes or children are read. A version that cannot be parsed is logged, and the
// enclosing version stays in force.
bool XML::Element::load(const Node& element, const VersionNumber& version) {
    VersionNumber own = version;
    if (const auto text = element.attribute(A::VersionNumber)) {
        if (const auto parsed = VersionNumber::fromString(*text)) {
            // Only the major number is compared. An element with a higher minor number under the
            // same major is still read, while a higher major drops the element with all its
            // children.
            if (parsed->major() > FormatVersion.major()) {
                logSkipped(element, "written by a later format version");
                return false;
            }
            // The element's own version is the one passed to loadElement, so the children are read
            // under it.
            own = *parsed;
        } else {
            logSkipped(element, "the version is not a version; the enclosing one is used");
        }
    }
    // Attributes are read before any child, so loadElement can see the values loadAttributes set.
    loadAttributes(element);
    for (Node child = element.firstChild(); child; child = child.nextSibling()) {
        // A child that does not apply is skipped without a log line, unlike a child loadElement
        // does not recognise.
        if (!IsApplicable(child))
            continue;
        if (!loadElement(child, own, false))
            logSkipped(child, "not understood here");
    }
    return true;
}

MainFrameState::MainFrameState() {
    // The call is qualified so it is bound to this class's reset, which is what a constructor
    // would reach anyway.
    MainFrameState::reset();
}

MainFrameState::~MainFrameState() = default;

// Returns every member to its empty default: no rectangle, show command 1, the default version and
// no bars. loadDefault calls it before loading, so nothing from an earlier state survives.
void MainFrameState::reset() {
    windowRect = {};
    showCommand = 1;
    version = {};
    menuBar.reset();
    ribbonBar.reset();
    toolBars.clear();
    framelessToolBar.reset();
}

void MainFrameState::loadAttributes(const XML::Node& element) {
    // A version that cannot be parsed keeps the previous value, and nothing is logged, unlike a
    // bad rectangle.
    if (const auto text = element.attribute(A::VersionNumber))
        version = VersionNumber::fromString(*text).value_or(version);
    if (const auto text = element.attribute(A::WindowRect)) {
        if (const auto rect = parseRect(*text))
            windowRect = *rect;
        else
            logSkipped(element, "the window rectangle is not four numbers; ignored");
    }
    // An unknown name matches no entry, which leaves showCommand as it was and logs nothing.
    if (const auto text = element.attribute(A::WindowState))
        for (const ShowState& state : kShowStates)
            if (*text == state.name)
                showCommand = state.command;
}

// A recognised tag returns true even when its bar fails to load, so Element::load does not also
// log it as not understood. Only an unknown tag returns false. The unnamed bool is not used.
bool MainFrameState::loadElement(const XML::Node& child, const VersionNumber& elementVersion, bool) {
    if (isNamed(child, TN::MenuBar)) {
        auto bar = std::make_shared<XML::ToolBar>();
        // If the load fails, the previous menu bar stays in place.
        if (bar->load(child, elementVersion, true))
            menuBar = std::move(bar); // a fresh definition: states sharing the old one keep it
        return true;
    }
    if (isNamed(child, TN::RibbonBar)) {
        auto ribbon = std::make_shared<XML::RibbonBar>();
        if (ribbon->load(child, elementVersion))
            ribbonBar = std::move(ribbon);
        return true;
    }
    if (isNamed(child, TN::ToolBar)) {
        XML::ToolBar bar;
        if (!bar.load(child, elementVersion, false))
            return true;
        // Tool bar ids must be unique because findToolBar and popup resolution look bars up by id.
        // The first bar read with an id wins, and later bars with the same id are logged and
        // dropped.
        if (findToolBar(bar.id)) {
            logSkipped(child, "a second tool bar with the same id");
            return true;
        }
        toolBars.push_back(std::move(bar));
        return true;
    }
    if (isNamed(child, TN::FramelessToolBar)) {
        XML::ToolBar bar;
        // The frameless bar is held by value rather than shared, so it is assigned directly.
        if (bar.load(child, elementVersion, true))
            framelessToolBar = std::move(bar);
        return true;
    }
    return false;
}

bool MainFrameState::loadDefault(const std::wstring& file, const VersionNumber& defaultVersion) {
    // Converts the text to a native path and delegates to the path overload.
    return loadDefault(pal::path::toNative(file), defaultVersion);
}

// The root can be the main window element itself, or a "state" element holding several, in which
// case the first applicable main window child is used. If the file cannot be read or has no such
// window, the state is left untouched. Past that point the state is reset, so a load that then
// fails leaves it empty rather than as it was.
bool MainFrameState::loadDefault(const std::filesystem::path& file, const VersionNumber& defaultVersion) {
    XML::Document document;
    const pal::xml::LoadResult parsed = document.loadFile(file);
    if (!parsed) {
        DVLog_Write(DVLogFailure, "UI XML: the default state \"%s\" cannot be read: %s",
                    file.string().c_str(), parsed.message.c_str());
        return false;
    }
    const XML::Node root = document.root();
    XML::Node window;
    if (isNamed(root, TN::MainWindow)) {
        if (XML::IsApplicable(root))
            window = root;
    } else if (isNamed(root, L"state")) {
        for (XML::Node child = root.firstChild(); child && !window; child = child.nextSibling())
            if (isNamed(child, TN::MainWindow) && XML::IsApplicable(child))
                window = child;
    }
    if (!window) {
        DVLog_Write(DVLogFailure, "UI XML: the default state \"%s\" holds no main window for this product",
                    file.string().c_str());
        return false;
    }
    // Clears the earlier contents, since load only sets what the file contains.
    reset();
    if (!load(window, defaultVersion))
        return false;
    // Popups are filled only after every tool bar has been read, because a popup may name a bar
    // defined later in the file.
    resolvePopupBars();
    return true;
}

// Brings the other state's bars into this one; the window rectangle, show command and version are
// left as they are. A menu or ribbon bar is merged into a fresh copy before the pointer is
// swapped, so states sharing the old object see no change. When this state has no such bar, it
// shares the other's object.
void MainFrameState::merge(const MainFrameState& other) {
    if (&other == this)
        return;
    if (other.menuBar) {
        if (menuBar) {
            auto own = std::make_shared<XML::ToolBar>(*menuBar);
            own->merge(*other.menuBar);
            menuBar = std::move(own);
        } else {
            menuBar = other.menuBar;
        }
    }
    if (other.ribbonBar) {
        if (ribbonBar) {
            auto own = std::make_shared<XML::RibbonBar>(*ribbonBar);
            own->merge(*other.ribbonBar);
            ribbonBar = std::move(own);
        } else {
            ribbonBar = other.ribbonBar;
        }
    }
    // Tool bars are taken over whole: this state's list is replaced even when the other's is
    // empty.
    toolBars = other.toolBars;
    // The frameless bar is held by value, so it is either copied in or merged in place.
    if (!framelessToolBar)
        framelessToolBar = other.framelessToolBar;
    else if (other.framelessToolBar)
        framelessToolBar->merge(*other.framelessToolBar);
}

void MainFrameState::store(XML::Node element) const {
    // Written as "left,top,right,bottom", the form parseRect reads back. An empty rectangle is
    // left out.
    if (!windowRect.empty())
        element.setAttribute(A::WindowRect, intText(windowRect.left) + L"," + intText(windowRect.top) + L"," +
                                                intText(windowRect.right) + L"," +
                                                intText(windowRect.bottom));
    // Only commands 2 and 3 are written. For command 1 the attribute is left out, and a reload
    // gets 1 back from reset.
    for (const ShowState& state : kShowStates)
        if (state.command == showCommand && showCommand != 1)
            element.setAttribute(A::WindowState, state.name);
    // The version is written every time.
    element.setAttribute(A::VersionNumber, version.toString());
    // Children are written in a fixed order: menu bar, ribbon, tool bars in list order, then the
    // frameless bar.
    if (menuBar)
        menuBar->store(element.appendChild(TN::MenuBar));
    if (ribbonBar)
        ribbonBar->store(element.appendChild(TN::RibbonBar));
    for (const XML::ToolBar& bar : toolBars)
        bar.store(element.appendChild(TN::ToolBar));
    if (framelessToolBar)
        framelessToolBar->store(element.appendChild(TN::FramelessToolBar));
}

// Searches linearly and returns the first bar with the id, or null. The pointer points into
// toolBars and becomes invalid once the vector grows.
const XML::ToolBar* MainFrameState::findToolBar(int id) const {
    for (const XML::ToolBar& bar : toolBars)
        if (bar.id == id)
            return &bar;
    return nullptr;
}

// Fills each popup control that names a tool bar and holds no controls yet with a copy of that
// bar's controls, then expands popups inside the copy in turn. The walk covers the tool bars, the
// menu bar, the frameless bar and every ribbon group. Copies come from the bars as they were read.
// A cycle or nesting that is too deep leaves the popup empty and logs a warning, and so does a
// name with no matching bar.
void MainFrameState::resolvePopupBars() {
    // Copies of the bars as they were read, so that filling one popup never sees another
    // popup half filled: of those a popup names, the only ones ever looked up (a bar copied into
    // a popup brings popups that were named here already).
    std::vector<int> named;
    // Recursively gathers every popupBar id named anywhere in the bars, so that only those tool
    // bars are copied below.
    const std::function<void(const std::vector<XML::Control>&)> collect =
        [&](const std::vector<XML::Control>& controls) {
            for (const XML::Control& control : controls) {
                if (control.popupBar != 0)
                    named.push_back(control.popupBar);
                collect(control.controls);
            }
        };
    for (const XML::ToolBar& bar : toolBars)
        collect(bar.controls);
    if (menuBar)
        collect(menuBar->controls);
    if (framelessToolBar)
        collect(framelessToolBar->controls);
    if (ribbonBar)
        for (const XML::RibbonTab& tab : ribbonBar->tabs)
            for (const XML::RibbonGroup& group : tab.groups)
                collect(group.controls);
    // Snapshots the named tool bars before any filling. A popup filled from bar 7 therefore gets
    // bar 7's controls as read; the fill walk then expands the popups inside that copy itself.
    std::vector<XML::ToolBar> bars;
    for (const XML::ToolBar& bar : toolBars)
        if (std::find(named.begin(), named.end(), bar.id) != named.end())
            bars.push_back(bar);
    const auto find = [&](int id) -> const XML::ToolBar* {
        for (const XML::ToolBar& bar : bars)
            if (bar.id == id)
                return &bar;
        return nullptr;
    };
    // Holds the bar ids currently being expanded. Meeting one of them again means a popup would
    // contain itself.
    std::vector<int> filling; // the bars being expanded, outermost first
    std::function<void(std::vector<XML::Control>&, int)> fill = [&](std::vector<XML::Control>& controls,
                                                                    int depth) {
        for (XML::Control& control : controls) {
            // A control is filled only if it names a bar, is a popup and is still empty, so a
            // popup that already holds controls keeps them.
            if (control.popupBar != 0 && control.isPopup() && control.controls.empty()) {
                const XML::ToolBar* bar = find(control.popupBar);
                if (!bar) {
                    DVLog_Write(DVLogWarning, "UI XML: popup %d names tool bar %d, which does not exist",
                                control.id, control.popupBar);
                } else if (std::find(filling.begin(), filling.end(), bar->id) != filling.end() ||
                           depth >= kMaxNesting) {
                    DVLog_Write(DVLogWarning,
                                "UI XML: popup %d names tool bar %d, which contains it; left empty",
                                control.id, control.popupBar);
                } else {
                    // Copies, pushes, recurses and pops. The continue skips the generic descent
                    // below, because the new controls have just been walked.
                    control.controls = bar->controls;
                    filling.push_back(bar->id);
                    fill(control.controls, depth + 1);
                    filling.pop_back();
                    continue;
                }
            }
            // Controls that are not filled are still descended into, so popups among their
            // children are found.
            fill(control.controls, depth + 1);
        }
    };
    for (XML::ToolBar& bar : toolBars) {
        // Each tool bar starts with its own id on the stack, so a popup naming the bar it sits in
        // counts as a cycle.
        filling.assign(1, bar.id);
        fill(bar.controls, 0);
    }
    // The menu, frameless and ribbon bars have no id among the tool bars, so their walks start
    // from an empty stack.
    filling.clear();
    // A bar another state shares is filled in a copy of its own; one this state alone holds (as
    // right after a load) is filled where it is.
    const auto own = [](auto& shared) {
        using Bar = typename std::remove_reference_t<decltype(shared)>::element_type;
        // A bar that is shared is copied before it is filled, so another state's pointer still
        // sees it unfilled.
        if (shared.use_count() != 1)
            shared = std::make_shared<Bar>(*shared);
    };
    if (menuBar) {
        own(menuBar);
        fill(menuBar->controls, 0);
    }
    // No copy is needed here, since this bar is held by value.
    if (framelessToolBar)
        fill(framelessToolBar->controls, 0);
    if (ribbonBar) {
        own(ribbonBar);
        for (XML::RibbonTab& tab : ribbonBar->tabs)
            for (XML::RibbonGroup& group : tab.groups)
                fill(group.controls, 0);
    }
}

} // namespace Dravik::UI
