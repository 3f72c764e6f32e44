// Processes started from argument vectors, pipes to and from them, and command lines.
#include "win/system.h"
#include "win/system/spawn.h"

#include "pal/cmdline.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <random>
#include <thread>

namespace {

// Each test runs inside the sandbox fixture, where drive C: and the program folder are mapped into
// the test's own root; the helpers below are static and keep no state between tests.
class Processes : public pal::test::SandboxTest {
protected:
    // started and error hold CreateProcessW's result and the last error read right after it;
    // exitCode and out are filled only when the start succeeded.
    struct Result {
        BOOL started = FALSE;
        DWORD error = 0;
        DWORD exitCode = 0;
        std::string out;
    };

    // Starts the child with `line`, gives it `input` on its standard input, and collects its
    // standard output until it ends.
    static Result run(const std::wstring& line, const std::string& input = {}) {
        Result r;
        // bInheritHandle TRUE makes all four pipe handles inheritable, so the child's ends can be
        // passed through STARTUPINFOW.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inRead, inWrite, outRead, outWrite;
        EXPECT_TRUE(CreatePipe(&inRead, &inWrite, &inherit, 0));
        EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
        // The parent's ends stay out of the child, or it would never see the end of its input.
        EXPECT_TRUE(SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0));
        // The output pipe's read end is read only by the parent, so it is kept out of the child
        // too.
        EXPECT_TRUE(SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // STARTF_USESTDHANDLES makes the child use the three handles below; its standard error
        // goes to the test's own, so diagnostics show up without mixing into out.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = inRead;
        si.hStdOutput = outWrite;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into its command-line buffer, so it gets a writable copy
        // instead of the caller's string.
        std::wstring mutableLine = line;
        // With no application name the program is taken from the first token of the line;
        // inheritance TRUE is what lets inRead and outWrite reach the child.
        r.started = CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                   &si, &pi);
        // Read at once, because the CloseHandle calls below may change the last error.
        r.error = GetLastError();
        // The parent closes its copies of the child's ends: while the parent still held outWrite,
        // ReadFile on outRead could never report the end of the child's output and the loop below
        // would not stop.
        CloseHandle(inRead);
        CloseHandle(outWrite);
        if (r.started) {
            // Input is written on its own thread because it can exceed the pipe buffer (300000
            // bytes in the first test) while the child echoes as it reads; writing everything
            // first would block once both pipes were full.
            std::thread writer([&] {
                DWORD written = 0;
                EXPECT_TRUE(
                    WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr));
                EXPECT_EQ(written, input.size());
                // Closing the last write end is what gives the child the end of its input.
                CloseHandle(inWrite);
            });
            char buffer[8192];
            DWORD n = 0;
            // ReadFile fails once every write end is closed, that is when the child has exited;
            // the check below requires that failure to be ERROR_BROKEN_PIPE and not some other
            // error.
            while (ReadFile(outRead, buffer, sizeof buffer, &n, nullptr))
                r.out.append(buffer, n);
            EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
            // Joined before waiting so the input handle is closed and the thread's checks have run
            // before the exit code is read.
            writer.join();
            EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30'000), WAIT_OBJECT_0);
            EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &r.exitCode));
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        } else {
            // Without a child no writer thread exists to close the input end, so it is closed
            // here.
            CloseHandle(inWrite);
        }
        CloseHandle(outRead);
        return r;
    }

    // Splits on '\n' and drops any text after the last newline: "a\nb" gives {"a"}, and an empty
    // string gives an empty vector.
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(s.substr(start, nl - start));
        return out;
    }
};

TEST_F(Processes, ChildReceivesExactlyTheBytesWrittenToItsPipe) {
    // A mail body as the support request sends it: UTF-16LE without byte-order mark or
    // terminator, larger than a pipe holds, with every byte value in it.
    std::string input = pal::text::toUtf16leBytes(L"Тема: запрос\r\n<UserName> \u20AC\r\n");
    // Fixed seed, so the random tail is the same on every run.
    std::mt19937 random(7);
    while (input.size() < 300'000)
        input += static_cast<char>(random() & 0xFF);
    // The child's echo-stdin mode is expected to copy its input unchanged and exit with the number
    // given after it, here 7.
    const Result r = run(L"dvpal_system_child.exe echo-stdin 7", input);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 7u);
    // Compared with == instead of EXPECT_EQ so a failure prints only the two sizes and not 300000
    // bytes.
    EXPECT_TRUE(r.out == input) << "received " << r.out.size() << " of " << input.size() << " bytes";

    // With no input the writer writes zero bytes and closes, so the child sees the end of its
    // input at once.
    const Result empty = run(L"dvpal_system_child.exe echo-stdin 0");
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.exitCode, 0u);
}

TEST_F(Processes, CommandLinesRoundTripByThePlatformsRules) {
    // The cases cover blanks and tabs, quotes inside and around arguments, backslashes at the end
    // and before a quote, empty arguments and non-ASCII text.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"plain", L"words"},
        {L"with space", L"two  spaces", L"\ttab"},
        {L"quote\"inside", L"\"quoted\"", L"\""},
        {LR"(C:\Program Files\Dravik\)", LR"(a\\b)", LR"(trailing\)", LR"(back\"quote)", LR"(\\\")"},
        {L"", L"empty before and after", L""},
        {L"--to=support@example.com", L"--subject=Запрос \"18.0\"",
         L"--fallback=https://example.com/a?b=c&d"},
    };
    for (const auto& args : cases) {
        // In argv mode the child prints its raw command line and then each argument on its own
        // line, as the expected output in StandardOutputToAFile also shows.
        std::vector<std::wstring> argv = {L"dvpal_system_child.exe", L"argv"};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::wstring line = pal::cmdline::join(argv);
        const Result r = run(line);
        ASSERT_TRUE(r.started);
        const auto got = lines(r.out);
        // One line for the command line plus one per argument: the first case has 4 arguments, so
        // 5 lines.
        ASSERT_EQ(got.size(), argv.size() + 1) << r.out;
        EXPECT_EQ(pal::text::fromUtf8(got[0]), line) << "GetCommandLineW gives the line as it was given";
        for (size_t i = 0; i < argv.size(); ++i)
            EXPECT_EQ(pal::text::fromUtf8(got[i + 1]), argv[i]);
    }
}

TEST_F(Processes, CommandLineToArgvWFollowsThePlatformsRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> argv;
    };
    // Backslashes are literal unless they come before a quote: 2n of them and a quote give n
    // backslashes and toggle grouping, 2n+1 give n backslashes and a literal quote, so a\\\"b
    // yields a\"b.
    const Case cases[] = {
        {L"prog a b", {L"prog", L"a", L"b"}},
        {LR"("C:\Program Files\x.exe" "a b" c)", {LR"(C:\Program Files\x.exe)", L"a b", L"c"}},
        {LR"(C:\dir\prog.exe  a	  b  )", {LR"(C:\dir\prog.exe)", L"a", L"b"}},
        {LR"(p a\\b c\d)", {L"p", LR"(a\\b)", LR"(c\d)"}},
        {LR"(p a\"b)", {L"p", LR"(a"b)"}},
        {LR"(p a\\\"b)", {L"p", LR"(a\"b)"}},
        {LR"(p "a\\" b)", {L"p", LR"(a\)", L"b"}},
        {LR"(p a\\\\"b c")", {L"p", LR"(a\\b c)"}},
        {LR"(p "" x)", {L"p", L"", L"x"}},
        {LR"(p a"b c"d)", {L"p", L"ab cd"}},
        {LR"(p "a""b")", {L"p", LR"(a"b)"}},
        {LR"(p "unterminated arg)", {L"p", L"unterminated arg"}},
        // The program name knows no escapes and no grouping after its start.
        {LR"(C:\a\"b x)", {LR"(C:\a\"b)", L"x"}},
        {LR"("a b"c d)", {L"a b", L"c", L"d"}},
        {LR"("C:\dir\" x)", {LR"(C:\dir\)", L"x"}},
        {LR"("unterminated program)", {L"unterminated program"}},
    };
    for (const auto& c : cases) {
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(c.line, &count);
        ASSERT_NE(argv, nullptr);
        // Copied before LocalFree releases the array.
        std::vector<std::wstring> got(argv, argv + count);
        // The array is also terminated by a null entry after count strings.
        EXPECT_EQ(argv[count], nullptr);
        // LocalFree returns null on success.
        EXPECT_EQ(LocalFree(argv), nullptr);
        EXPECT_EQ(got, c.argv) << pal::text::toUtf8(c.line);
    }
    int count = 0;
    // An empty line gives one argument, the path of the running program; only its file name is
    // compared.
    LPWSTR* self = CommandLineToArgvW(L"", &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::filesystem::path(self[0]).filename(), "dvpal_system_tests");
    LocalFree(self);
}

TEST_F(Processes, WaitExitCodeTerminateAndQueries) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // In sleep mode the child keeps running until it is terminated below.
    std::wstring line = L"dvpal_system_child.exe sleep";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // A zero timeout only polls the process state.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // While the process runs the exit code reads as STILL_ACTIVE.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);

    // A second handle opened by id checks that the queries also work through a handle
    // CreateProcessW did not return.
    HANDLE opened = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pi.dwProcessId);
    ASSERT_NE(opened, nullptr);
    wchar_t image[4096];
    DWORD size = 4096;
    ASSERT_TRUE(QueryFullProcessImageNameW(opened, 0, image, &size));
    EXPECT_STREQ(image, L"C:\\Program Files\\DravikCad\\dvpal_system_child") << "beside the program";
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(opened, &created, &exited, &kernel, &user));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns units split into two 32-bit halves; asInt joins them into one number.
    const auto asInt = [](FILETIME f) { return (std::uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime; };
    EXPECT_LE(asInt(created), asInt(now));
    // 600000000 units of 100 ns are 60 seconds.
    EXPECT_GT(asInt(created), asInt(now) - 600'000'000ULL) << "started within the last minute";

    ASSERT_TRUE(TerminateProcess(pi.hProcess, 3));
    HANDLE both[2] = {pi.hProcess, opened};
    // Both handles name the same process; with wait-all TRUE the result is WAIT_OBJECT_0 only once
    // both are signalled.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30'000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(opened, &code));
    EXPECT_EQ(code, 3u);
    // A process that has already ended cannot be terminated again.
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 4));
    for (HANDLE h : {pi.hProcess, pi.hThread, opened})
        EXPECT_TRUE(CloseHandle(h));

    // The id belongs to no running process.
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Processes, StartFailuresAndPipeEnds) {
    const Result missing = run(L"DravikNothing.exe --x");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, ERROR_FILE_NOT_FOUND);

    // A reader whose writers are gone sees a broken pipe; a writer whose reader is gone gets
    // ERROR_NO_DATA, and the process lives on.
    HANDLE readEnd, writeEnd;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // Preset to 9 so the check proves the call wrote the flags; CreatePipe with no security
    // attributes gives handles that are not inherited.
    DWORD flags = 9;
    ASSERT_TRUE(GetHandleInformation(readEnd, &flags));
    EXPECT_EQ(flags, 0u);
    ASSERT_TRUE(SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
    ASSERT_TRUE(GetHandleInformation(readEnd, &flags));
    EXPECT_EQ(flags, HANDLE_FLAG_INHERIT);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(writeEnd, "abc", 3, &n, nullptr));
    // Reading from the write end of a pipe is refused.
    EXPECT_FALSE(ReadFile(writeEnd, nullptr, 0, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(writeEnd);
    char buffer[8];
    // Bytes written before the writer closed are still delivered; only a read after them fails
    // with ERROR_BROKEN_PIPE.
    EXPECT_TRUE(ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 3u);
    EXPECT_FALSE(ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    CloseHandle(readEnd);

    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    CloseHandle(readEnd);
    EXPECT_FALSE(WriteFile(writeEnd, "abc", 3, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
    CloseHandle(writeEnd);
}

TEST_F(Processes, SpawnJoinsTheArgumentsAsTheyStand) {
    const wchar_t* child = L"dvpal_system_child.exe";
    // _wspawnl joins its arguments with single blanks and quotes none of them; the child's
    // count-args mode exits with the number of arguments it received, "child" and "count-args"
    // included, which gives 2 plus the split of the case's argument.
    const struct {
        const wchar_t* argument;
        intptr_t count;
    } cases[] = {
        {L"\"two words\"", 3}, // quoted by the caller: one argument
        {L"two words", 4},     // not quoted: the blank splits it
        {L"", 2},              // an empty one adds a blank and no argument
    };
    for (const auto& c : cases)
        EXPECT_EQ(_wspawnl(_P_WAIT, child, L"child", L"count-args", c.argument, nullptr), c.count) << c.argument;

    // With _P_NOWAIT the result is the process handle as an intptr_t, or -1 on failure.
    const intptr_t running = _wspawnl(_P_NOWAIT, child, L"child", L"count-args", nullptr);
    ASSERT_NE(running, -1);
    const auto process = reinterpret_cast<HANDLE>(running);
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    // Only "child" and "count-args" were passed.
    EXPECT_EQ(code, 2u);
    CloseHandle(process);

    EXPECT_EQ(_wspawnl(_P_NOWAIT, L"DravikNothing.exe", L"x", nullptr), -1);
    // Mode 5 is neither _P_WAIT nor _P_NOWAIT.
    EXPECT_EQ(_wspawnl(5, child, L"child", nullptr), -1) << "only waiting or not";
}

// A reader that goes while a write larger than the pipe waits: the write ends with the part
// written and ERROR_NO_DATA, and the signal the system raises for it does not end the process.
TEST_F(Processes, AReaderGoneInTheMiddleOfALargeWriteEndsOnlyTheWrite) {
    HANDLE readEnd, writeEnd;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // 1 MiB is far more than a pipe made with the default buffer size can take at once.
    const std::string large(1 << 20, 'x');
    BOOL wrote = TRUE;
    DWORD error = 0, written = 0;
    std::thread writer([&] {
        wrote = WriteFile(writeEnd, large.data(), static_cast<DWORD>(large.size()), &written, nullptr);
        error = GetLastError();
    });
    // Once a byte has arrived the writer is inside its write, which the pipe cannot take whole.
    char first = 0;
    DWORD n = 0;
    // This one-byte read blocks until the writer has begun its write.
    ASSERT_TRUE(ReadFile(readEnd, &first, 1, &n, nullptr));
    CloseHandle(readEnd);
    writer.join();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(error, ERROR_NO_DATA);
    // written counts only what the pipe took before the reader went: more than zero and less than
    // the whole 1 MiB.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, large.size());
    CloseHandle(writeEnd);
}

TEST_F(Processes, StandardOutputToAFile) {
    const std::wstring file = L"C:\\out\\child.txt";
    ASSERT_TRUE(CreateDirectoryW(L"C:\\out", nullptr));
    // The file handle must be inheritable to become the child's standard output.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    // Only standard output is set; standard input and error stay null from the zero
    // initialisation.
    si.hStdOutput = out;
    PROCESS_INFORMATION pi{};
    std::wstring line = L"dvpal_system_child.exe argv \"x y\"";
    ASSERT_TRUE(
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, L"C:\\out", &si, &pi));
    // The parent's copy is closed at once, so the file is closed as soon as the child exits.
    CloseHandle(out);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30'000), WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // C:\out\child.txt lies under root()/drive_c in the sandbox; the file holds the raw command
    // line followed by one argument per line.
    EXPECT_EQ(pal::test::readFile(root() / "drive_c" / "out" / "child.txt"),
              "dvpal_system_child.exe argv \"x y\"\ndvpal_system_child.exe\nargv\nx y\n");
}

} // namespace
