// The kernel's string resources that the shell asks for by number.
#include "DravikKernel/KernelServices.h"

#include "DravikKernel/CommandCatalogue.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afx/resource.h"

#include "DVTextCore/I18n.h"
#include "KernelState.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace {

// One entry of the built-in table; text points to a string literal.
struct KernelString {
    UINT id;
    const wchar_t* text;
};

// Sorted by id.
constexpr KernelString kStrings[] = {
    {2, L"DRAVIK CAD 2D"},
    {3, L"DRAVIK CAD 3D"},
    {5, L"DRAVIK CAD SE"},
    {9, L"DRAVIK CAD Alder"},
    {10, L"DRAVIK CAD Birch"},
    {11, L"DRAVIK CAD Alder Administrator"},
    {12, L"VIRELO CAD 3D"},
    {15, L"MERROW CAD"},
    {16, L"OSTREL CAD"},
    {125, L"The text is neither a number nor a name or an expression that a variable can take."},
    {210, L"Create variable"},
    {215, L"New layer"},
    {218, L"Local coordinate system"},
    {690, L"New configuration"},
    {691, L"Open a configuration"},
    {692, L"Find in the documents browser"},
    {693, L"Find"},
    // The drawing templates of the brands: the open and save dialogs offer the kernel's drawings
    // by the filter name and extension of these.
    {992, L"\n\n\nDrawings (*.grb)\n.grb"},
    {993, L"\n\n\nDrawings (*.grb)\n.grb"},
    {994, L"\n\n\nDrawings (*.grb)\n.grb"},
    {1000, L"\n\n\nDrawings (*.grb)\n.grb"},
    // The sketch check-list: the widest row caption first, then the rows the kernel offers.
    {1794, L"Fix the relations of the whole sketch"},
    {1795, L"Coincident points"},
    {1796, L"Horizontal and vertical lines"},
    {1797, L"Tangent arcs"},
    {1798, L"Equal radii"},
    {1912, L"Open a configuration of the PDM system"},
    {2238, L"Library configurations (*.tws)|*.tws|All files (*.*)|*.*||"},
    // The documents browser: the title of the folder picker of Add folder, a new group's name.
    {2267, L"Choose the folders to add as libraries"},
    {2268, L"New group"},
    {9014, L"Clipboard"},
    {9015, L"Zoom"},
    {9018, L"Transform"},
    {9019, L"Trim and extend"},
    {9020, L"Insert"},
    {9021, L"Hatching"},
    {9022, L"Text and tables"},
    {9023, L"Constraints"},
    {9024, L"Pipes"},
    {9025, L"Part features"},
    {9026, L"Sheet metal"},
    {9027, L"Measure"},
    {9028, L"Assembly"},
    {9029, L"Surfaces"},
    {9030, L"Curves"},
    {9031, L"Reference geometry"},
    {9035, L"Lines"},
    {9036, L"Circles and arcs"},
    {9037, L"Outlines"},
    {9038, L"Annotations"},
    {9039, L"Sketch lines"},
    {9040, L"Sketch circles"},
    {10046, L"The file format is not supported."},
    {10054, L"built on"},
    {10123, L"Name"},
    {10161, L"System panel"},
    {10163, L"Bird's eye view"},
    {10171, L"DejaVu Sans"},
    {10234, L"The program %s could not be started."},
    {10237, L"Name of the new layer:"},
    {10238, L"The program %s cannot be found or read."},
    {10459, L"Library"},
    {10530, L"Material"},
    {10644, L"Open a library in a window"},
    {10710, L"Not found"},
    {10714, L"Module"},
    {10715, L"State"},
    {10716, L"Loaded"},
    {10815, L"Drawings (*.grb)|*.grb|Fragments (*.grs)|*.grs|All files (*.*)|*.*|"},
    {10830, L"Programs (*.exe)|*.exe|All files (*.*)|*.*|"},
    {11286, L"A layer named \"%s\" already exists."},
    {11287, L"A layer name has at most 255 characters and no control characters."},
    {11522, L"Curves"},
    {11648, L"The application is loaded now: it leaves the list when the program starts again."},
    {11660, L"The text browser module cannot be loaded."},
    {12125, L"Messages"},
    {12353, L"Default camera"},
    {12574, L"Other items"},
    {12605, L"Documents"},
    {12753, L"Properties"},
    {13087, L"Installed configurations"},
    {13393, L"Model tree (closed)"},
    {13402, L"Model tree"},
    {13583, L"Archives"},
    {13584, L"Desktop"},
    {13585, L"Favourites"},
    {13654, L" (recovered)"},
    {13655, L"The document \"%s\" cannot be opened."},
    {13819, L"Coordinate systems"},
    {13993, L"Surfaces"},
    {16445, L"Solid bodies"},
    {16554, L"That was the last tip."},
    {16555, L"The tips begin with the next one."},
    {16556, L"Geometry"},
    {16557, L"Dimensions"},
    {16558, L"Texts"},
    {16559, L"Hatches"},
    {16560, L"Tables"},
    {16561, L"Pictures"},
    {16562, L"Views"},
    {16563, L"Fragments"},
    {16564, L"Annotations"},
    {16565, L"Vertices"},
    {16566, L"Edges"},
    {16567, L"Faces"},
    {16568, L"Layers"},
    {16569, L"Bodies"},
    {16570, L"Components"},
    {16571, L"Sketches"},
    {16572, L"Planes"},
    {16573, L"Axes"},
    {40281, L"Assemblies"},
    {40282, L"Standard parts"},
    {40332, L"Tasks"},
    {40347, L"The 3D-mouse settings could not be written to %s."},
    {40348, L"%s is not a 3D-mouse settings file this program can read. Nothing was changed."},
    {40357, L"3D-mouse settings (*.d3c)|*.d3c|All files (*.*)|*.*||"},
    {40436, L"Parts"},
    {40437, L"Materials"},
    {40580, L"NC programs"},
    {40701, L"Search"},
    {40702, L"Macros"},
    {40728, L"Icons (*.ico)|*.ico"},
    {40763, L"The technical support request form cannot be opened"},
    {40764, L"Technical support request"},
    {41004, L"Main window"},
    {41005, L"Profile %d"},
    {41006, L"Current settings"},
    {41007, L"Delete the settings \"%s\" from the profile \"%s\"?"},
    {41008, L"Delete the profile \"%s\"?"},
    {41010, L"The user settings could not be reset."},
    {41012, L"All your settings will be reset to their defaults and the program will restart. Continue?"},
    {41013, L"The settings of the profile could not be copied. Nothing has been changed."},
    {41014, L"Some settings of the profile could not be applied"},
    {41015, L"not known to this program"},
    {41016, L"applied in part"},
    {41017, L"A profile of this name exists already."},
    {41023, L"The profile file \"%s\" could not be imported."},
    {41024, L"Settings profiles of DRAVIK CAD (*.dvenv)|*.dvenv|All files (*.*)|*.*"},
    {41025, L"The profile could not be written. Nothing has been changed."},
    {41026, L"Replace the settings of the profile \"%s\"?"},
    {41045, L"Weld tree"},
    {41059, L"Apply the settings of the profile \"%s\" now?"},
    {41193, L"Spin buttons"},
    {41197, L"Sheet bodies"},
    {41279, L"Variables"},
    {41446, L"Work mix"},
    {41454, L"Tutorial"},
    {41469, L"File"},
    {41518, L"Main tool bar"},
    {41519, L"Standard views"},
    {41604, L"The examples folder cannot be found."},
    {41693, L"User commands"},
    // The user-tools dialog: the kinds of command it adds, a new command's caption, its files.
    {41694, L"Macro"},
    {41695, L"Program"},
    {41696, L"File"},
    {41697, L"Folder"},
    {41698, L"Library"},
    {41699, L"New command"},
    {41700, L"Command files (*.dvcmd)|*.dvcmd|"},
    {41751, L"Remove the tool bar?"},
    {41752, L"Start the new mode with the standard commands (new, open, save, print...)?"},
    {41817, L"Program"},
    {41928, L"Folder"},
    {41931, L"Material"},
    {41960, L"The tutorials are not installed. Download them now?"},
    {41967, L"Fragment"},
    {42154, L"PDM desktop"},
    {42155, L"Archives"},
    {42156, L"Favourites"},
    {42295, L"Themes"},
    {42349,
     L"Yes: hide every message about this object in this drawing. No: hide this message in every drawing."},
    {42471, L"%s is starting"},
    {42513, L"Materials"},
    {42561, L"Product structure"},
    {43107, L"Full screen"},
    // The kinds of view a pop-up tool bar's set can be made for.
    {43358, L"Assembly views"},
    {43359, L"Model views"},
    {43362, L"Drawing views"},
    {43379, L"The link \"%s\" cannot be opened."},
    {43455, L"Draft"},
    {43458, L"Medium"},
    {43459, L"High"},
    {43473, L"Several materials"},
    {43483, L"Best"},
    {43505, L"New drawing"},
    {43506, L"New model"},
    {43717, L"Structure elements"},
    {61703, L"The API reference cannot be opened."},
};

// Checked at build time because DVLoadString binary-searches the table, so an entry out of order
// fails the build instead of going unfound.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const KernelString& a, const KernelString& b) { return a.id < b.id; }),
              "DVLoadString searches the table by id");

} // namespace

namespace {

// The commands' strings in their resource form, as composed while the commands and their texts
// are unchanged: every button added by id reads its command's string, many of them more than once.
struct ComposedCommandStrings {
    // Guards version, valid and texts. DVLoadString holds it only while it reads or writes the
    // cache, never while it asks the shell for strings.
    std::mutex mutex;
    // The commandStringsVersion value that the cached texts were composed under.
    std::uint64_t version = 0;
    // False until the first lookup of a command's string.
    bool valid = false;
    // Maps a command id to its composed string; empty strings are cached too.
    std::unordered_map<UINT, std::wstring> texts;
};

// Allocated once and never deleted.
ComposedCommandStrings& composedCommandStrings() {
    static auto* composed = new ComposedCommandStrings;
    return *composed;
}

std::uint64_t commandStringsVersion() {
    // Both counters only grow, so their sum changes whenever either does.
    return dvkernel::commandsVersion() + Dravik::I18n::CatalogueGeneration();
}

} // namespace

// Looks the id up first in the sorted table, then among the catalogue's commands; an id found in
// neither gives an empty string. A command's string comes from the cache while the version is
// unchanged; otherwise the cache is emptied and refilled one id at a time. Example: with no change
// to the commands or their texts between two calls, the second call for the same id does not ask
// the shell.
std::wstring DVLoadString(UINT id) {
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const KernelString& s, UINT key) { return s.id < key; });
    if (it != std::end(kStrings) && it->id == id)
        return it->text;
    // Only catalogue commands are composed, so unknown ids never reach the cache.
    if (DVFindCatalogueCommand(id) == nullptr)
        return {};
    ComposedCommandStrings& composed = composedCommandStrings();
    const std::uint64_t version = commandStringsVersion();
    {
        std::lock_guard lock(composed.mutex);
        // A version change drops every cached text at once; the new version is stored before the
        // text is composed.
        if (!composed.valid || composed.version != version) {
            composed.texts.clear();
            composed.version = version;
            composed.valid = true;
        } else if (const auto known = composed.texts.find(id); known != composed.texts.end()) {
            return known->second;
        }
    }
    // A command's string has the resource form: its prompt, a line break, its tip.
    std::wstring text;
    // When the shell has no strings for the id, text stays empty and is cached as empty.
    if (const auto strings = UIModuleProxy::Instance().GetCommandStrings(id))
        text = strings->Description + L"\n" + strings->Caption;
    // The text is composed outside the lock. It is stored only if no other call moved the cache to
    // another version in the meantime, and emplace keeps any text another thread stored first.
    std::lock_guard lock(composed.mutex);
    if (composed.valid && composed.version == version)
        composed.texts.emplace(id, text);
    return text;
}

// Replaces only the first %s with the argument; other placeholders such as %d stay as written.
// Example: 10234 with L"x" gives "The program x could not be started.", and an unknown id gives an
// empty string.
std::wstring DVLoadFormatString(UINT id, const std::wstring& argument) {
    const std::wstring format = DVLoadString(id);
    const size_t at = format.find(L"%s");
    return at == std::wstring::npos ? format : format.substr(0, at) + argument + format.substr(at + 2);
}

namespace {

// The string resources of the process (CString::LoadString, the tool kit's texts of a button
// added by id) find the kernel's strings too.
const pal::mfc::StringSource kKernelStringSource([](UINT id, std::wstring& text) {
    // An empty string is reported as false, so the process's lookup treats the id as not found
    // here.
    text = DVLoadString(id);
    return !text.empty();
});

} // namespace
