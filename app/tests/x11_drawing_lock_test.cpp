// One drawing opened by two DravikCad programs: the one a person opened first holds it for as long
// as it is open, saves included; any other (in this sandbox or another on the same folder) gets it
// read-only and is told who holds it; a holder killed holds nothing.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <X11/Xatom.h>

namespace {

using namespace dvapp::test::x11;

class DrawingHeldOnX11 : public ProgramOnX11 {
protected:
    void TearDown() override {
        for (const pid_t other : others_) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
        ProgramOnX11::TearDown();
    }
    // The programs started besides the first.
    std::vector<pid_t> others_;

    // Another DravikCad, nobody at its display, opening `file`: what it wrote to standard error,
    // where a message nobody can answer is shown.
    std::string secondOpening(const fs::path& file, const fs::path& sandbox) {
        const pal::test::ProgramEnding e =
            pal::test::runProgram(binDir() / "DravikCad", {file.string()}, root() / "second.err",
                                  {{"DV_PAL_DISPLAY", "null"},
                                   {"DV_PAL_SNAPSHOTS", std::nullopt},
                                   {"DV_PAL_ROOT", sandbox.string()}});
        EXPECT_EQ(e.signal, 0) << e.err;
        EXPECT_EQ(e.exitCode, 0) << e.err;
        return e.err;
    }
    static bool toldHeld(const std::string& err) {
        return err.find("\"plan.grb\" is in use by DravikCad (") != std::string::npos &&
               err.find("It is opened read-only") != std::string::npos;
    }
    // The main window, once it shows, that is not among `others`; 0 when none does.
    Window mainWindowBesides(const std::vector<Window>& others) {
        Window found = 0;
        eventually([&] {
            for (const Window w : mainWindows())
                if (std::find(others.begin(), others.end(), w) == others.end())
                    found = w;
            return found != 0;
        });
        return found;
    }
    // A window given the keyboard as a person's click on its task bar button gives it.
    bool activate(Window w) {
        pal::test::askWindowManager(dpy_, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
        return eventually([&] { return focused() == w; });
    }
    // The dialog that has the keyboard, once one other than `besides` has it; 0 when none does.
    Window focusedDialog(Window besides) {
        Window box = 0;
        const Atom dialog = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        const bool shown = eventually([&] {
            box = focused();
            const std::vector<long> kinds = property(box, "_NET_WM_WINDOW_TYPE", XA_ATOM, 4);
            return box != 0 && box != besides &&
                   std::find(kinds.begin(), kinds.end(), static_cast<long>(dialog)) != kinds.end();
        });
        return shown ? box : 0;
    }
    // Ctrl+S pressed in `w`, and again a second later while `w` keeps the keyboard and `done`
    // is not yet true (a key pressed as the window manager hands over the keyboard is lost).
    template <class Done> bool pressedUntil(Window w, Done done) {
        auto pressed = std::chrono::steady_clock::now() - std::chrono::seconds(2);
        return eventually([&] {
            if (done())
                return true;
            if (focused() == w && std::chrono::steady_clock::now() - pressed > std::chrono::seconds(1)) {
                chord({XK_Control_L}, XK_s);
                pressed = std::chrono::steady_clock::now();
            }
            return false;
        });
    }
    // Whether a message box the person answered said `text`.
    bool told(const std::string& text) {
        const auto prompts = journal("prompt");
        return std::any_of(prompts.begin(), prompts.end(), [&](const auto& p) {
            return p.get("kind") == "MessageBox" && p.get("text").find(text) != std::string::npos;
        });
    }
};

// Both programs on the display, a person at each: the second is told who holds the drawing, and
// its Ctrl+S asks for another name instead of going over the holder's saved change.
TEST_F(DrawingHeldOnX11, ASecondProgramGetsTheHeldDrawingReadOnlyUntilItsHolderIsGone) {
    allowUnansweredPrompts = true; // nobody is at the null display of the later programs
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb", mine = documents() / "plan-mine.grb";
    const std::wstring original = designerIn(plan);
    ASSERT_FALSE(original.empty());
    // The person's change, made through the program's automation server as a title-block editor does.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;

    // A second DravikCad, started with the drawing as a file manager starts it.
    others_.push_back(launch({plan.string()}));
    const Window box = focusedDialog(main);
    ASSERT_NE(box, 0u) << "the second program tells who holds the drawing";
    // Enter once the box shows its text, as a person presses it after reading; pressed again,
    // as a person would, while the box still stands there a second later (a key the window
    // manager delivered before the box took the keyboard is lost).
    EXPECT_TRUE(keepPicture(box, "x11-drawing-held-notice"));
    auto pressed = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    ASSERT_TRUE(eventually([&] {
        if (told("\"plan.grb\" is in use by DravikCad ("))
            return true;
        if (focused() == box && std::chrono::steady_clock::now() - pressed > std::chrono::seconds(1)) {
            keys({XK_Return});
            pressed = std::chrono::steady_clock::now();
        }
        return false;
    }));
    EXPECT_TRUE(told("It is opened read-only"));
    const Window second = mainWindowBesides({main});
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(eventually([&] { return focused() == second; })) << "the box closed by Enter";
    EXPECT_NE(titleOf(second).find("plan"), std::string::npos) << titleOf(second);

    // The holder saves its change; then the second program's Ctrl+S asks for another name.
    ASSERT_TRUE(activate(main));
    ASSERT_TRUE(pressedUntil(main, [&] { return designerIn(plan) == L"Сидоров"; }))
        << "Ctrl+S saved the change";
    ASSERT_TRUE(activate(second));
    Window dialog = 0;
    ASSERT_TRUE(pressedUntil(second, [&] {
        return (dialog = titled("Save As")) != 0 && focused() == dialog;
    })) << "a read-only drawing is saved under another name";
    chord({XK_Control_L}, XK_a);
    type("plan-mine.grb");
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return designerIn(mine) == original; })) << "saved as the person asked";
    EXPECT_EQ(designerIn(plan), L"Сидоров") << "the holder's change is kept";
    kill(others_.back(), SIGKILL);
    waitpid(others_.back(), nullptr, 0);
    others_.pop_back();

    // Another sandbox on the same folder is told the same; the file the holder's save put in
    // place is held from the start.
    const std::string inAnotherSandbox = secondOpening(plan, root() / "another-sandbox");
    EXPECT_TRUE(toldHeld(inAnotherSandbox)) << inAnotherSandbox;

    ASSERT_EQ(kill(pid_, SIGKILL), 0);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    const std::string afterTheKill = secondOpening(plan, root());
    EXPECT_EQ(afterTheKill.find("is in use by"), std::string::npos) << afterTheKill;
    EXPECT_EQ(designerIn(plan), L"Сидоров");
}

} // namespace
