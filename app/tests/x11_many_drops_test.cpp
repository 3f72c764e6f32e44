// Ten thousand drawings dragged from a file manager and dropped on the main window at once: the
// program keeps answering while it opens them, and opens every one.
#include "x11_program_fixture.h"

#include "DravikKernel/Document.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

namespace {

using namespace dvapp::test::x11;

constexpr int kDropped = 10000;

class ManyDrawingsDroppedOnX11 : public ProgramOnX11 {
protected:
    // Asks the running program, through its automation server, whether `file` is open: 1 or 0,
    // -1 when the client got no answer.
    int askFound(const fs::path& file) {
        const size_t before = journal("dvserver.client.found").size();
        const pal::test::ProgramEnding client = pal::test::runProgram(
            binDir() / "dvserver_client", {"--find", pal::text::toUtf8(pal::path::fromNative(file))},
            root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
        const auto answers = journal("dvserver.client.found");
        if (client.exitCode != 0 || answers.size() != before + 1)
            return -1;
        return answers.back().get("found") == "1" ? 1 : 0;
    }
};

TEST_F(ManyDrawingsDroppedOnX11, TheProgramAnswersACallWhileItOpensTenThousandDroppedDrawings) {
    // Small drawings: one line on a page, all copies of one file.
    const fs::path folder = documents() / "dropped";
    fs::create_directories(folder);
    {
        CDvw32Doc drawing;
        drawing.Cont2D()->AddElement({Dravik::ElementKind::Line, 0, 0, L"a", {0, 0, 10, 10}, {}});
        std::wstring error;
        ASSERT_TRUE(drawing.DoFileSave(pal::path::fromNative(folder / "d0.grb"), &error))
            << pal::text::toUtf8(error);
    }
    std::string uris;
    std::vector<fs::path> files;
    for (int i = 0; i < kDropped; ++i) {
        const fs::path file = folder / ("d" + std::to_string(i) + ".grb");
        if (i > 0)
            fs::copy_file(folder / "d0.grb", file);
        files.push_back(file);
        uris += fileUri(file) + "\r\n";
    }
    const fs::path list = root() / "dropped.uris";
    std::ofstream(list, std::ios::binary) << uris;

    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT r = onScreen(main);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    pal::test::Peer source(
        (binDir() / "dvpal_ole_x11_dnd_source").string(),
        {server_.name(), kMain, std::to_string(at.x), std::to_string(at.y), "@" + list.string()});
    ASSERT_TRUE(eventually([&] { return source.ended(); }));
    ASSERT_EQ(source.heard(), "status 1 XdndActionCopy\nfinished 1 XdndActionCopy\n");

    // The drop is taken; once the first drawing is open, a client asks for the last one, which
    // cannot be open before all the others are. It is answered meanwhile.
    ASSERT_TRUE(eventually([&] { return askFound(files.front()) == 1; })) << "the opening began";
    EXPECT_EQ(askFound(files.back()), 0) << "the call was answered while the drawings still opened";
    // However loaded the machine, ten thousand drawings open within minutes.
    EXPECT_TRUE(eventually([&] { return askFound(files.back()) == 1; }, 600)) << "the last one opened";
    for (const int i : {1, kDropped / 2, kDropped - 2})
        EXPECT_EQ(askFound(files[static_cast<size_t>(i)]), 1) << files[static_cast<size_t>(i)];
    EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program goes on";
}

} // namespace
