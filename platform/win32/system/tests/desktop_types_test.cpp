// Document types told to the desktop: the MIME package and the program's entry written inside
// the sandbox, a second type added to the entry's list, the default application's line kept
// beside the person's others, and names that would write elsewhere refused.
#include "win/system/desktop_types.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using DesktopTypes = pal::test::SandboxTest;

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DesktopTypes, ATypeIsWrittenInsideTheSandboxAndTheEntryListsEveryType) {
    // The existing list already names another program's entry for this type, which must be
    // replaced. It also holds a line for an unrelated type, which must survive.
    writeFile("config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop\n"
                                      "application/x-dravikcad-grb=old.desktop\n");
    // The extension is in upper case, yet the MIME type and glob come out in lower case. The
    // description's <, & and > must appear escaped in the XML. The last field marks the type to be
    // made default, as the journal's "default" of 1 for this type and 0 for the next shows.
    const pal::desktop::FileType drawings{L".GRB", L"Drawings <2D & 3D>", L"DRAVIK CAD", "dravikcad", true};
    ASSERT_TRUE(pal::desktop::registerFileType(drawings));
    const pal::desktop::FileType fragments{L".grs", L"Fragments", L"DRAVIK CAD", "dravikcad", false};
    ASSERT_TRUE(pal::desktop::registerFileType(fragments));
    // A repeated registration must leave the entry's MimeType list without duplicates, yet it is
    // still journaled as a third entry.
    ASSERT_TRUE(pal::desktop::registerFileType(drawings)) << "again: nothing is listed twice";

    EXPECT_EQ(pal::desktop::mimeTypeOf(drawings), "application/x-dravikcad-grb");
    const fs::path package = pal::desktop::mimePackagePath(drawings);
    EXPECT_EQ(package, root() / "share/mime/packages/x-dravikcad-grb.xml");
    const std::string mime = readAll(package);
    EXPECT_NE(mime.find("<mime-type type=\"application/x-dravikcad-grb\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.grb\"/>"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<comment>Drawings &lt;2D &amp; 3D&gt;</comment>"), std::string::npos) << mime;

    const std::string entry = readAll(root() / "share/applications/dravikcad.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=DRAVIK CAD\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"" + pal::folders::programFile().string() + "\" %f\n"), std::string::npos)
        << entry;
    // Both types share one entry file, so its list names each type once, in the order they were
    // first registered.
    EXPECT_NE(entry.find("MimeType=application/x-dravikcad-grb;application/x-dravikcad-grs;\n"),
              std::string::npos)
        << entry;

    // The whole file is compared: the old default for the type is replaced with this program's
    // entry, and the text/plain line is kept.
    EXPECT_EQ(readAll(root() / "config/mimeapps.list"),
              "[Default Applications]\napplication/x-dravikcad-grb=dravikcad.desktop\n"
              "text/plain=editor.desktop\n");

    const auto entries = journal("desktop.filetype");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].get("extension"), ".grb");
    EXPECT_EQ(entries[0].get("default"), "1");
    EXPECT_EQ(entries[1].get("mime"), "application/x-dravikcad-grs");
    EXPECT_EQ(entries[1].get("default"), "0");
}

TEST_F(DesktopTypes, NamesThatWouldWriteElsewhereAreRefusedAndNothingIsWritten) {
    struct Case {
        const wchar_t* extension;
        const char* entry;
    };
    // Each case breaks one rule: an extension with no leading dot, a lone dot, an empty extension,
    // a slash inside it, or a doubled dot; or an entry name that climbs out of its folder, is
    // empty, or contains a space.
    const Case cases[] = {
        {L"grb", "dravikcad"},   {L".", "dravikcad"},       {L"", "dravikcad"}, {L".g/b", "dravikcad"},
        {L"..grb", "dravikcad"}, {L".grb", "../dravikcad"}, {L".grb", ""},      {L".grb", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.extension) + " " + c.entry);
        const pal::desktop::FileType type{c.extension, L"Drawings", L"DRAVIK CAD", c.entry, true};
        // An empty MIME type is how a refused type shows up before registration is even tried.
        EXPECT_EQ(pal::desktop::mimeTypeOf(type), "");
        EXPECT_FALSE(pal::desktop::registerFileType(type));
    }
    // A refusal must come before any folder is created, and no journal entry may be written for
    // it.
    EXPECT_FALSE(fs::exists(root() / "share"));
    EXPECT_FALSE(fs::exists(root() / "config"));
    EXPECT_TRUE(journal("desktop.filetype").empty());
}

} // namespace
