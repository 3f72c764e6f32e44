// DravikCad's own start-up on the null display, then every command that one layout of the bundled
// state offers a person, carried out one at a time as its button carries it out, with a drawing
// open or none. The commands come from the state file beside the program ("DefaultState.xml":
// the ribbon's tabs, quick-access bar and backstage, or the menu bar and tool bars) and from the
// global context menus ("ContextMenus.xml"), in the order they stand there, each id once.
//
// Arguments: "ribbon" or "classic", "drawing" (the sandbox's "plan.grb", opened again whenever a
// command closed it) or "none", and the number of commands of the list to pass over first.
// What became of each command goes to "sweep.txt" in the sandbox, a line each:
//   run <id>                 written before the command runs, so that a crash or hang names it
//   disabled <id> <why>      its update handler disabled it; why is the reason its tip gives
//   acted <id> <what>        something a person can see came of it
//   nothing <id>             nothing came of it
//   ended <id>               the main window went (the command ended the program)
//   done <count>             the list's length, once every command ran
#include "app/DravikApp.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/DVLogOpen.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikUI/GlobalContextMenuContainer.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"
#include "DravikUI/XMLMainFrameState.h"
#include "frame/MainFrame.h"
#include "pal/journal.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/text.h"
#include "win/system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace XML = Dravik::UI::XML;

std::string gLayout, gDrawing;
size_t gSkip = 0;

// What the update handler of a command answers, as a button of the ribbon takes it.
class StateProbe : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
    void SetRadio(BOOL on) override { checked = on ? 1 : 0; }
    void SetText(LPCTSTR text) override { caption = text != nullptr ? text : L""; }
    void SetDisabledReason(LPCWSTR why) override { reason = why != nullptr ? why : L""; }
    bool enabled = true;
    int checked = -1;
    std::wstring caption, reason;
};

StateProbe stateOf(CCmdTarget* target, UINT id) {
    StateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    return probe;
}

void addControls(const std::vector<XML::Control>& controls, std::vector<UINT>& ids) {
    for (const XML::Control& control : controls) {
        if (!XML::IsApplicable(control.editions, control.modes) || !control.state.empty())
            continue;
        if (control.id > 0 && !control.isPopup())
            ids.push_back(static_cast<UINT>(control.id));
        addControls(control.controls, ids);
    }
}

// The commands of the layout, in the order the state file shows them, each once.
std::vector<UINT> commandsOfLayout() {
    Dravik::UI::MainFrameState state;
    std::vector<UINT> ids;
    if (!state.loadDefault(pal::folders::programDir() / "DefaultState.xml", XML::FormatVersion))
        return ids;
    state.resolvePopupBars();
    if (gLayout == "ribbon" && state.ribbonBar) {
        for (const XML::RibbonTab& tab : state.ribbonBar->tabs) {
            if (!XML::IsApplicable(tab.editions, tab.modes))
                continue;
            for (const XML::RibbonGroup& group : tab.groups)
                if (XML::IsApplicable(group.editions, group.modes))
                    addControls(group.controls, ids);
        }
        addControls(state.ribbonBar->quickAccess, ids);
        for (const XML::BackstageItem& item : state.ribbonBar->backstage)
            if (item.id > 0 && XML::IsApplicable(item.editions, item.modes))
                ids.push_back(static_cast<UINT>(item.id));
    } else if (gLayout == "classic") {
        if (state.menuBar)
            addControls(state.menuBar->controls, ids);
        for (const XML::ToolBar& bar : state.toolBars)
            if (XML::IsApplicable(bar.editions, bar.modes))
                addControls(bar.controls, ids);
    }
    for (const std::wstring& name : Dravik::UI::GlobalContextMenuContainer::GetContextMenuNames())
        if (const auto menu = Dravik::UI::GlobalContextMenuContainer::GetContextMenu(name))
            if (XML::IsApplicable(menu->editions, menu->modes))
                addControls(menu->controls, ids);
    std::set<UINT> seen;
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](UINT id) { return !seen.insert(id).second; }),
              ids.end());
    return ids;
}

// What a person could see of the program, in words, to tell a command's effect by.
struct Looks {
    size_t journal = 0;
    std::vector<std::string> logLines;
    std::string windows, documents, files;
    bool enabled = true;
    int checked = -1;
    std::wstring caption;
};

void listWindows(HWND parent, std::ostringstream& out) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        wchar_t text[128] = {};
        ::GetWindowTextW(child, text, 128);
        RECT place{};
        ::GetWindowRect(child, &place);
        out << child << ':' << pal::text::toUtf8(text) << '@' << place.left << ',' << place.top << ','
            << place.right << ',' << place.bottom << '(';
        listWindows(child, out);
        out << ')';
    }
}

std::string windowsOf() {
    std::ostringstream out;
    std::vector<HWND> tops;
    ::EnumWindows(
        [](HWND w, LPARAM all) {
            reinterpret_cast<std::vector<HWND>*>(all)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND top : tops) {
        if (!::IsWindowVisible(top))
            continue;
        wchar_t text[128] = {};
        ::GetWindowTextW(top, text, 128);
        out << top << ':' << pal::text::toUtf8(text) << '(';
        listWindows(top, out);
        out << ")\n";
    }
    return out.str();
}

std::string documentsOf() {
    std::ostringstream out;
    for (CDvw32Doc* document : Dravik::DocumentManager::Instance().GetDocuments()) {
        out << pal::text::toUtf8(document->GetPathName().GetString()) << '|'
            << pal::text::toUtf8(document->GetTitle().GetString()) << '|' << document->IsModified();
        if (const Dravik::DVDocument* content = document->Cont2D())
            out << '|' << content->GetElements().size();
        out << '\n';
    }
    return out.str();
}

// The sandbox's files as the person's own folders show them, but for what the sweep itself and
// the log write, and the registry's store (a setting written is no effect a person sees).
std::string filesOf() {
    std::ostringstream out;
    std::error_code ec;
    const fs::path root = pal::sandbox::root();
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (relative == "sweep.txt" || relative == "journal.log" ||
            relative.find("/Logs/") != std::string::npos || relative.ends_with(".log") ||
            relative.starts_with("registry.db") || !it->is_regular_file(ec))
            continue;
        out << relative << ' ' << it->file_size(ec) << ' '
            << it->last_write_time(ec).time_since_epoch().count() << '\n';
    }
    return out.str();
}

std::vector<std::string> logLines() {
    std::ifstream in(pal::path::toNative(DVLog_GetFileName()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Looks look(CCmdTarget* frame, UINT id) {
    Looks l;
    l.journal = pal::journal::readAll().size();
    l.logLines = logLines();
    l.windows = windowsOf();
    l.documents = documentsOf();
    l.files = filesOf();
    const StateProbe state = stateOf(frame, id);
    l.enabled = state.enabled;
    l.checked = state.checked;
    l.caption = state.caption;
    return l;
}

// The log lines written since, but for those that only say a part is not built.
std::vector<std::string> newLogLines(const Looks& before, const Looks& after) {
    std::vector<std::string> lines;
    for (size_t i = before.logLines.size(); i < after.logLines.size(); ++i)
        if (after.logLines[i].find("Not built yet") == std::string::npos)
            lines.push_back(after.logLines[i]);
    return lines;
}

std::string effectOf(const Looks& before, const Looks& after) {
    std::string what;
    const auto add = [&](const std::string& part) { what += (what.empty() ? "" : ", ") + part; };
    if (after.journal > before.journal)
        add("journal");
    if (const auto lines = newLogLines(before, after); !lines.empty())
        add("log: " + lines.front());
    if (after.windows != before.windows)
        add("windows");
    if (after.documents != before.documents)
        add("documents");
    if (after.files != before.files)
        add("files");
    if (after.checked != before.checked || after.caption != before.caption || after.enabled != before.enabled)
        add("state");
    return what;
}

class SweepHost : public DravikApp {
public:
    BOOL InitInstance() override {
        if (!DravikApp::InitInstance())
            return FALSE;
        out_.open(pal::sandbox::root() / "sweep.txt", std::ios::app);
        started_ = true;
        return TRUE;
    }

    // The sweep begins at the loop's first idle time; start-up's own waits idle too.
    BOOL OnIdle(LONG count) override {
        const BOOL more = DravikApp::OnIdle(count);
        if (started_ && !swept_ && count == 0) {
            swept_ = true;
            sweep();
            out_.flush();
            std::_Exit(0);
        }
        return more;
    }

private:
    void openDrawing() {
        if (gDrawing != "drawing" || Dravik::DocumentManager::Instance().GetDocumentCount() > 0)
            return;
        const fs::path plan = pal::sandbox::root() / "plan.grb";
        fs::copy_file(pal::folders::programDir() / "Samples" / "sample-a3.grb", plan,
                      fs::copy_options::overwrite_existing);
        OpenDocumentFile(pal::path::fromNative(plan).c_str(), FALSE);
        settle();
    }

    // Lets what the command posted happen, and the idle work after it; a bounded number of
    // messages, since a timer that comes again keeps the queue from ever running dry.
    void settle() {
        MSG msg;
        for (int i = 0; i < 400 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
            if (!PumpMessage())
                break;
        for (LONG idle = 0; idle < 8 && DravikApp::OnIdle(idle); ++idle) {
        }
    }

    void line(const std::string& text) {
        out_ << text << '\n';
        out_.flush();
    }

    void sweep() {
        const std::vector<UINT> ids = commandsOfLayout();
        for (size_t i = gSkip; i < ids.size(); ++i) {
            openDrawing();
            CMainFrame* frame = GetMainFrame();
            if (frame == nullptr || !::IsWindow(frame->GetSafeHwnd()))
                return;
            const UINT id = ids[i];
            line("run " + std::to_string(id));
            const StateProbe state = stateOf(frame, id);
            if (!state.enabled) {
                line("disabled " + std::to_string(id) + " " + pal::text::toUtf8(state.reason));
                continue;
            }
            const Looks before = look(frame, id);
            const std::vector<CMainFrame*> frames = GetMainFrames();
            frame->SendMessage(WM_COMMAND, id, 0);
            settle();
            if (GetMainFrame() != frame || !::IsWindow(frame->GetSafeHwnd())) {
                line("ended " + std::to_string(id));
                return;
            }
            const Looks after = look(frame, id);
            // A main window the command opened goes again once seen, so that the next commands
            // run in the window that holds the drawing.
            for (CMainFrame* opened : GetMainFrames())
                if (std::find(frames.begin(), frames.end(), opened) == frames.end() && opened != frame &&
                    ::IsWindow(opened->GetSafeHwnd()))
                    opened->SendMessage(WM_CLOSE);
            settle();
            CMainFrame* still = GetMainFrame();
            if (still == nullptr || !::IsWindow(still->GetSafeHwnd())) {
                line("ended " + std::to_string(id));
                return;
            }
            const std::string effect = effectOf(before, after);
            line((effect.empty() ? "nothing " : "acted ") + std::to_string(id) +
                 (effect.empty() ? "" : " " + effect));
        }
        line("done " + std::to_string(ids.size()));
    }

    std::ofstream out_;
    bool started_ = false;
    bool swept_ = false;
};

std::unique_ptr<SweepHost> gApp;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !pal::sandbox::prepare("SweepHost"))
        return 2;
    if (std::string why; !DVLog_Open(why)) {
        std::fprintf(stderr, "command_sweep_host: %s\n", why.c_str());
        return 2;
    }
    gLayout = argv[1];
    gDrawing = argv[2];
    gSkip = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
    gApp = std::make_unique<SweepHost>();
    return pal::mfc::winMain(1, argv);
}
