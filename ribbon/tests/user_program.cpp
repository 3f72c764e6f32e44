// The program that user commands start in the tests. It writes the arguments it got, one a line,
// into "args.txt" of the folder named by DVUP_DIR (whole: written aside, then renamed). When
// DVUP_HOLD names a file, it then holds on until it can lock that file, which the test keeps
// locked for as long as the program is to run, so the program ends when the test lets it (or
// when the test's process ends) and never by a clock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* dir = std::getenv("DVUP_DIR");
    if (dir == nullptr)
        return 2;
    const std::string folder(dir);
    {
        std::ofstream out(folder + "/args.tmp", std::ios::binary);
        for (int k = 1; k < argc; ++k)
            out << argv[k] << '\n';
    }
    if (std::rename((folder + "/args.tmp").c_str(), (folder + "/args.txt").c_str()) != 0)
        return 3;
    if (const char* hold = std::getenv("DVUP_HOLD")) {
        const int file = ::open(hold, O_RDONLY | O_CLOEXEC);
        if (file < 0 || ::flock(file, LOCK_EX) != 0)
            return 4;
        ::close(file);
    }
    return 0;
}
