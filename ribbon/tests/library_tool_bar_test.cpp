// The tool bars a frame makes of a library's drawings: one fragment user command a drawing, the
// bar ids of library bars, and refusals that leave neither a bar nor the commands made for it.
#include "frame_tools_fixture.h"

#include "ribbon/UserCommands.h"

#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Docs = DocumentsMenu;
using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// Offers no pane windows (an empty set) and hands the engine its own command store, so a test can
// count the commands a bar made and look each one up by control id.
class CommandsApplication : public PaneApplication {
public:
    CommandsApplication() : PaneApplication({}) {}
    CDVUserCommands* GetUserCommands() override { return &commands; }
    CDVUserCommands commands;
};

// Each test gets a sandbox, reset kernel hooks, an empty configuration group, one fixed monitor, a
// fresh application and a created frame; TearDown undoes these in roughly the reverse order.
class LibraryToolBars : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Kernel hooks and the global configuration group are cleared first so that nothing an
        // earlier test left behind changes this one.
        dvkernel::test::reset();
        Docs::GlobalCfgGroup().Clear();
        // One 1920x1080 monitor at 96 DPI whose work area is 40 pixels shorter than its bounds, so
        // the frame's size and layout do not depend on the machine running the test.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        app_ = std::make_unique<CommandsApplication>();
        frame_ = new EngineFrame; // deletes itself with its window
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840));
        frame_->RecalcLayout();
        // Lets the messages queued by creation and layout run before checking that the frame's
        // OnCreate completed.
        pal::test::pump();
        ASSERT_TRUE(frame_->created);
    }
    void TearDown() override {
        // The window may already be gone, and the frame object with it, so IsWindow is checked
        // before DestroyWindow is called on it.
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        // The application is released only after the frame's window is destroyed and its remaining
        // messages are pumped.
        app_.reset();
        Docs::GlobalCfgGroup().Clear();
        // The pointer addressed a configuration inside the group that was just cleared; nulling it
        // lets the next test's addLibrary make a new one.
        configuration_ = nullptr;
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    // A library over a real folder holding the files named.
    Docs::ILibrary* addLibrary(const std::string& folderName, const std::vector<std::string>& files) {
        // Each library gets its own folder under the sandbox root; only the file names matter,
        // since every file holds the same placeholder text.
        const fs::path folder = root() / "libs" / folderName;
        fs::create_directories(folder);
        for (const std::string& file : files)
            std::ofstream(folder / file) << "drawing";
        // One configuration holds every library of a test: the group takes a file once.
        if (configuration_ == nullptr) {
            auto configuration = std::make_unique<Docs::IConfiguration>(L"Parts");
            configuration->SetPath(pal::path::fromNative(root() / "Parts.tws"));
            configuration_ = Docs::GlobalCfgGroup().Add(std::move(configuration));
        }
        // If the group refuses the configuration, no library is made and the caller gets null.
        if (configuration_ == nullptr)
            return nullptr;
        return configuration_->AddLibrary(Docs::CreateLibrary(pal::path::fromNative(folder).c_str()));
    }
    Docs::IConfiguration* configuration_ = nullptr;
    // Collects the texts of the message boxes shown so far, in the order they appeared, from the
    // prompt journal.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "MessageBox")
                texts.push_back(entry.get("text"));
        return texts;
    }
    // Linear search by title; returns the first bar with that title, or null if there is none.
    CXTPToolBar* barTitled(const std::wstring& title) const {
        CXTPCommandBars* bars = frame_->GetCommandBars();
        for (int k = 0; k < bars->GetCount(); ++k)
            if (std::wstring(bars->GetAt(k)->GetTitle().GetString()) == title)
                return bars->GetAt(k);
        return nullptr;
    }
    int barCount() const { return frame_->GetCommandBars()->GetCount(); }
    CDVUserCommands& commands() { return app_->commands; }

    std::unique_ptr<CommandsApplication> app_;
    EngineFrame* frame_ = nullptr;
};

// Of the five files, only the two ending in ".grb" become commands: ".txt", ".grs" and ".GRB.bak"
// are skipped, and Bolt comes before Nut although Nut was written first.
TEST_F(LibraryToolBars, ALibraryBecomesABarOfItsDrawingsEachAFragmentCommand) {
    Docs::ILibrary* library =
        addLibrary("Fasteners", {"Nut.grb", "Bolt.grb", "Notes.txt", "Part.grs", "Washer.GRB.bak"});
    const std::wstring name = library->GetName();
    ASSERT_TRUE(frame_->CreateLibraryToolBar(library));
    CXTPToolBar* bar = barTitled(name);
    ASSERT_NE(bar, nullptr);
    // The first library bar takes the lowest library bar id.
    EXPECT_EQ(bar->GetBarID(), CFrameToolsEngine::kFirstLibraryBarId);
    EXPECT_TRUE(bar->IsVisible());
    std::vector<std::wstring> captions, paths;
    for (int k = 0; k < bar->GetControls()->GetCount(); ++k) {
        CXTPControl* control = bar->GetControls()->GetAt(k);
        // Each control's id is a user command id, and that command must be a fragment command.
        const auto* command =
            dynamic_cast<CDVFragmentUserCommand*>(commands().Find(static_cast<UINT>(control->GetID())));
        ASSERT_NE(command, nullptr);
        captions.push_back(control->GetCaption().GetString());
        EXPECT_EQ(control->GetStyle(), xtpButtonCaption) << "a drawing without a picture shows its name";
        paths.push_back(command->Path);
        // The command resolves through the library wherever the library's folder is.
        EXPECT_EQ(ResolveLibraryPath(command->Path),
                  Docs::GetLibraryAbsolutePath(library) + command->Prompt + L".grb");
    }
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Bolt", L"Nut"}));
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"<" + name + L">Bolt.grb", L"<" + name + L">Nut.grb"}));
    // Exactly one command for each of the two drawings.
    EXPECT_EQ(commands().GetCount(), 2u);
    EXPECT_TRUE(boxes().empty());
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(frame_->m_hWnd, "library-tool-bar"));

    // A second library's bar takes the next id and reuses the commands it shares with the first.
    Docs::ILibrary* other = addLibrary("Washers", {"Plain.grb"});
    ASSERT_TRUE(frame_->CreateLibraryToolBar(other));
    ASSERT_NE(barTitled(other->GetName()), nullptr);
    EXPECT_EQ(barTitled(other->GetName())->GetBarID(), CFrameToolsEngine::kFirstLibraryBarId + 1);
    // The second library adds only the command for Plain.grb, so the count goes from 2 to 3.
    EXPECT_EQ(commands().GetCount(), 3u);
    // A null library is refused outright.
    EXPECT_FALSE(frame_->CreateLibraryToolBar(nullptr));
}

TEST_F(LibraryToolBars, ARefusedBarIsToldAndTakesTheCommandsMadeForItAlong) {
    Docs::ILibrary* library = addLibrary("Fasteners", {"Nut.grb"});
    const std::wstring name = library->GetName();
    ASSERT_TRUE(frame_->CreateLibraryToolBar(library));
    ASSERT_EQ(commands().GetCount(), 1u);
    // The id of the Nut command, which must survive the refused call below.
    const UINT kept = commands().GetCommands().front().first;

    // A bar of the same title: refused with the toolkit's 9166 naming it; the existing command
    // stays, the new one goes.
    const int bars = barCount();
    // Answers in advance the message box that the refusal shows.
    answer(IDOK);
    // The first path matches the existing Nut command and the second would need a new command;
    // after the refusal only the existing one remains.
    EXPECT_FALSE(frame_->CreateFragmentToolBar(name, {L"<" + name + L">Nut.grb", L"C:\\Other\\Washer.grb"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "A toolbar named '" + pal::text::toUtf8(name) + "' already exists. Type another name.");
    EXPECT_EQ(barCount(), bars);
    ASSERT_EQ(commands().GetCount(), 1u);
    EXPECT_NE(commands().Find(kept), nullptr);

    // With every library bar id taken (255 bars), the next is refused with 9165.
    CXTPCommandBars* all = frame_->GetCommandBars();
    // The lowest id is already held by the Fasteners bar, so filling every id from the next one up
    // to, but not including, the end id leaves none free.
    for (UINT id = CFrameToolsEngine::kFirstLibraryBarId + 1; id < CFrameToolsEngine::kEndLibraryBarId; ++id)
        all->Add((L"Bar " + std::to_wstring(id)).c_str(), xtpBarTop)->SetBarID(id);
    answer(IDOK);
    EXPECT_FALSE(frame_->CreateFragmentToolBar(L"Washers", {L"C:\\Other\\Washer.grb"}));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1], "No more toolbars can be created.");
    EXPECT_EQ(barTitled(L"Washers"), nullptr);
    EXPECT_EQ(commands().GetCount(), 1u);

    // One id freed: the bar is made there.
    all->Remove(all->GetToolBar(CFrameToolsEngine::kFirstLibraryBarId + 100));
    EXPECT_TRUE(frame_->CreateFragmentToolBar(L"Washers", {L"C:\\Other\\Washer.grb"}));
    ASSERT_NE(barTitled(L"Washers"), nullptr);
    EXPECT_EQ(barTitled(L"Washers")->GetBarID(), CFrameToolsEngine::kFirstLibraryBarId + 100);
    // Nut's command plus the new command for Washer.grb.
    EXPECT_EQ(commands().GetCount(), 2u);
}

// The call still reports success, but no bar is made, no command is kept and no message box is
// shown.
TEST_F(LibraryToolBars, CommandBarsNotOfTheProgramsClassGetNoBarAndKeepNoNewCommand) {
    frame_->programCommandBars = false;
    Docs::ILibrary* library = addLibrary("Fasteners", {"Nut.grb"});
    const int bars = barCount();
    EXPECT_TRUE(frame_->CreateLibraryToolBar(library));
    EXPECT_EQ(barCount(), bars);
    EXPECT_EQ(commands().GetCount(), 0u);
    EXPECT_TRUE(boxes().empty());
}

} // namespace
