// Writes a drawing holding one text element of about 200 MB (or the megabytes given as the first
// argument), then opens it in a process of its own and, beside it, reads its bytes into memory in
// another; each reports how far its peak resident memory rose. Prints both against the file's
// size (target: opening needs at most twice the file).
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"

#include "pal/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Dravik;

namespace {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(wanted, 0) == 0)
            return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
    return -1;
}

// The child's side: the rise of the peak over what it held before, in kilobytes, on stdout.
int measure(const char* how, const char* file) {
    const long before = statusKb("VmRSS");
    bool ok = false;
    if (std::strcmp(how, "--open") == 0) {
        std::wstring error;
        auto opened = grb::LoadFile(pal::text::fromUtf8(file), &error);
        ok = opened && !opened->Cont2D()->GetElements().empty();
    } else {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ok = !bytes.empty();
    }
    std::printf("%ld\n", statusKb("VmHWM") - before);
    return ok ? 0 : 1;
}

long runChild(const char* self, const char* how, const fs::path& file) {
    const std::string command = std::string("'") + self + "' " + how + " '" + file.string() + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return -1;
    long kb = -1;
    if (std::fscanf(child, "%ld", &kb) != 1)
        kb = -1;
    return ::pclose(child) == 0 ? kb : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3)
        return measure(argv[1], argv[2]);
    const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
    std::string pattern = (fs::temp_directory_path() / "open-memory-bench-XXXXXX").string();
    if (megabytes <= 0 || !::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "usage: open_memory_bench [megabytes]\n");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path file = dir / "long-text.grb";
    {
        // Mostly Latin with some Cyrillic, as a note of a drawing would be.
        const std::string line = "Note 1. Острые кромки притупить; all edges 0.5 x 45. ";
        std::string text;
        text.reserve(static_cast<std::size_t>(megabytes) << 20);
        while (text.size() + line.size() <= text.capacity())
            text += line;
        CDvw32Doc doc;
        Element note{ElementKind::Text, 0, 0, L"note", {20, 20, 3.5}, {}};
        note.text = ElementText::FromUtf8(std::move(text));
        doc.Cont2D()->AddElement(std::move(note));
        std::wstring error;
        if (!grb::SaveFile(doc, pal::text::fromUtf8(file.string()), &error)) {
            std::fprintf(stderr, "cannot write the drawing: %s\n", pal::text::toUtf8(error).c_str());
            fs::remove_all(dir);
            return 1;
        }
    }
    const double size = static_cast<double>(fs::file_size(file)) / 1024.0;
    const long opened = runChild(argv[0], "--open", file);
    const long read = runChild(argv[0], "--read", file);
    fs::remove_all(dir);
    if (opened < 0 || read < 0) {
        std::fprintf(stderr, "a measuring process failed\n");
        return 1;
    }
    std::printf("drawing: one text element, %.0f KB\n", size);
    std::printf("open:            peak rose by %8ld KB, %.2fx the file (target: at most 2)\n", opened,
                opened / size);
    std::printf("plain read:      peak rose by %8ld KB, %.2fx the file\n", read, read / size);
    std::printf("ratio: %.2f\n", static_cast<double>(opened) / static_cast<double>(read));
    return 0;
}
