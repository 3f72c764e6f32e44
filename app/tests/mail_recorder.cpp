// Stands in for the mail program: writes the command line it was given ("command.txt", UTF-8)
// and every byte of its standard input ("input.bin") into the folder DV_TEST_MAIL_RECORD names,
// then "done".
// With DV_TEST_MAIL_MODE=unread it ends at once without reading anything.
#include "pal/sandbox.h"
#include "pal/text.h"
#include "win/system.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main() {
    const char* mode = std::getenv("DV_TEST_MAIL_MODE");
    if (mode != nullptr && std::strcmp(mode, "unread") == 0)
        return 0;
    const char* folder = std::getenv("DV_TEST_MAIL_RECORD");
    if (folder == nullptr)
        return 3;
    const std::filesystem::path record(folder);
    std::ofstream(record / "command.txt", std::ios::binary) << pal::text::toUtf8(GetCommandLineW());
    std::string input;
    char chunk[65536];
    for (ssize_t got; (got = ::read(0, chunk, sizeof chunk)) > 0;)
        input.append(chunk, static_cast<size_t>(got));
    std::ofstream(record / "input.bin", std::ios::binary) << input;
    // Last: the request does not wait for its mail program, so the test waits for this.
    std::ofstream(record / "done") << "done";
    return 0;
}
