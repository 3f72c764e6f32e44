// Tool bars of fragment user commands: one per library, or per list of fragment documents.
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/UserCommands.h"

#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"
#include "win/system/file.h"

#include <algorithm>

namespace {

// The docking mask for the new bar, and a message sent to the command bars' site with the new bar
// in LPARAM once the bar is shown.
constexpr DWORD kDockAnywhere = 63;
constexpr UINT kToolBarAddedMessage = 10341;

// Loads the string and puts the argument in place of its first %s only: "A %s B" with "X" gives "A
// X B"; text without %s comes back unchanged.
std::wstring formatted(UINT id, const std::wstring& argument) {
    CString text = XTPResourceManager()->LoadString(id);
    std::wstring result = text.GetString();
    if (const size_t at = result.find(L"%s"); at != std::wstring::npos)
        result.replace(at, 2, argument);
    return result;
}

} // namespace

// Lists the files matching *.grb in the library's folder, skips directories and sorts the names,
// then hands paths of the form "<library name>file" to CreateFragmentToolBar. A library "Pipes"
// holding "Valve.grb" gives "<Pipes>Valve.grb". An empty folder path means no search and a bar
// with no files; true is returned whatever CreateFragmentToolBar gives.
bool CFrameToolsEngine::CreateLibraryToolBar(const DocumentsMenu::ILibrary* library) {
    if (library == nullptr)
        return false;
    const std::wstring folder = DocumentsMenu::GetLibraryAbsolutePath(library);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = folder.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW((folder + L"*.grb").c_str(), &found);
    // more starts as whether the first search found anything, so an empty result or a failed
    // search runs the loop zero times.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.emplace_back(found.cFileName);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    // Plain std::wstring ordering, so upper-case letters sort before lower-case ones.
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> paths;
    for (const std::wstring& name : names)
        paths.push_back(L"<" + library->GetName() + L">" + name);
    CreateFragmentToolBar(library->GetName(), paths);
    return true;
}

bool CFrameToolsEngine::CreateFragmentToolBar(const std::wstring& name,
                                              const std::vector<std::wstring>& paths) {
    FrameToolsApplication* app = FrameToolsApplication::Instance();
    CDVUserCommands* commands = app != nullptr ? app->GetUserCommands() : nullptr;
    // ids keeps one id per path that has a command, in path order; made keeps only the ids created
    // here, which are the ones refuse takes back.
    std::vector<UINT> ids, made;
    if (commands != nullptr)
        for (const std::wstring& path : paths) {
            if (const CDVFragmentUserCommand* existing = commands->FindFragment(path)) {
                ids.push_back(existing->id);
                continue;
            }
            std::unique_ptr<CDVUserCommand> command = std::make_unique<CDVFragmentUserCommand>(path);
            // An id of 0 means the list refused the command; that path gets no button.
            if (const UINT id = commands->AddUserCommand(command); id != 0) {
                ids.push_back(id);
                made.push_back(id);
            }
        }
    // A bar that is not made takes the commands made for it along: nothing else would show or
    // reach them, and they would fill the person's list and profile.
    const auto refuse = [&](const std::wstring& message) {
        if (!message.empty())
            AfxMessageBox(message.c_str(), MB_ICONERROR);
        for (UINT id : made)
            commands->Remove(id);
        return false;
    };

    Dravik::UI::GenericMainFrame* frame = GetMainFrame();
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    if (bars == nullptr || !HasProgramCommandBars())
        return refuse(L"");

    // Takes the lowest id in [kFirstLibraryBarId, kEndLibraryBarId) that no bar uses: with the
    // first two taken, the third is chosen.
    UINT barId = kFirstLibraryBarId;
    const auto used = [bars](UINT id) {
        for (int k = 0; k < bars->GetCount(); ++k)
            if (bars->GetAt(k)->GetBarID() == id)
                return true;
        return false;
    };
    while (barId < kEndLibraryBarId && used(barId))
        ++barId;
    if (barId == kEndLibraryBarId)
        return refuse(formatted(XTP_IDS_TOOLBAR_LIMIT, name));
    // A bar whose title equals the name, compared exactly, blocks the new one.
    for (int k = 0; k < bars->GetCount(); ++k)
        if (std::wstring(bars->GetAt(k)->GetTitle().GetString()) == name)
            return refuse(formatted(XTP_IDS_TOOLBAR_EXISTS, name));

    CXTPToolBar* bar = bars->Add(name.c_str(), xtpBarTop);
    if (bar == nullptr)
        return refuse(L"");
    bar->SetBarID(barId);
    bar->EnableDocking(kDockAnywhere);
    // Buttons follow the order of ids.
    for (UINT id : ids)
        if (CXTPControl* control = CDVUserCommand::CreateControl(commands->Find(id), false, bars)) {
            // A drawing that gives no picture is shown by its name, never as an empty button.
            if (bars->GetImageManager() == nullptr || bars->GetImageManager()->Lookup(id) == nullptr)
                control->SetStyle(xtpButtonCaption);
            bar->GetControls()->Add(control, static_cast<int>(id));
        }
    bar->SetVisible(TRUE);
    // The layout is recalculated before the site learns of the bar.
    frame->RecalcLayout();
    if (CWnd* site = bars->GetSite())
        site->SendMessage(kToolBarAddedMessage, 0, reinterpret_cast<LPARAM>(bar));
    return true;
}
