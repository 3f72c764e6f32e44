// Child processes over posix_spawn, process objects on the wait hub, and pipes.
#include "win/system/file.h"
#include "win/system/process.h"
#include "win/system/spawn.h"

#include "file_object.h"
#include "pal/binaries.h"
#include "pal/cmdline.h"
#include "pal/path.h"
#include "pal/text.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Supplies the child's environment when CreateProcessW is given no environment block.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// How a child learns the exact command line its parent gave (the argument vector alone loses
// the spacing and quoting).
constexpr const char* kCommandLineVariable = "DV_PAL_CMDLINE";

bool processCallFailed(DWORD error) {
    SetLastError(error);
    return false;
}

// ---------------------------------------------------------------------------------------------
// /proc facts about a process.

struct ProcStat {
    char state = '?';
    // All three tick fields are in clock ticks: startTicks since boot, and the other two as CPU
    // time used.
    unsigned long long startTicks = 0;
    unsigned long long userTicks = 0;
    unsigned long long kernelTicks = 0;
};

// Reads the one-line stat record of a process from /proc; nothing is returned when the record is
// missing or too short.
std::optional<ProcStat> readProcStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The name in parentheses may hold blanks; fields are counted after its closing bracket.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skipping ")" and the space after it makes f[0] the state field. Index k here is field k + 3
    // of the record, so f[11], f[12] and f[19] are user time, kernel time and start time.
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> f;
    for (std::string x; fields >> x;)
        f.push_back(x);
    // At least 20 fields are needed for f[19] to exist.
    if (f.size() < 20)
        return std::nullopt;
    ProcStat s;
    s.state = f[0].empty() ? '?' : f[0][0];
    s.userTicks = std::stoull(f[11]);
    s.kernelTicks = std::stoull(f[12]);
    s.startTicks = std::stoull(f[19]);
    return s;
}

// Boot time in seconds, from the btime line of /proc/stat. It is read once per process, and is 0
// if the line is missing.
unsigned long long bootSeconds() {
    static const unsigned long long boot = [] {
        std::ifstream in("/proc/stat");
        for (std::string key; in >> key;) {
            if (key == "btime") {
                unsigned long long v = 0;
                in >> v;
                return v;
            }
        }
        return 0ULL;
    }();
    return boot;
}

// Turns start ticks into an absolute time, with whole seconds added to the boot time and the
// remainder in nanoseconds. At 100 Hz, 12345 ticks give boot + 123 s and 45 ticks × 10,000,000 ns
// = 450,000,000 ns.
FILETIME ticksSinceBoot(unsigned long long ticks) {
    const long hz = ::sysconf(_SC_CLK_TCK);
    return pal::sys::toFileTime(static_cast<std::int64_t>(bootSeconds() + ticks / hz),
                                static_cast<long>((ticks % hz) * (1'000'000'000 / hz)));
}

// Splits a count of 100 ns units into the low and high halves of a FILETIME.
FILETIME duration100ns(unsigned long long v) {
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

FILETIME nowFileTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return pal::sys::toFileTime(ts.tv_sec, ts.tv_nsec);
}

// ---------------------------------------------------------------------------------------------
// Process objects.

struct ProcessState {
    pid_t pid = 0;
    // Only a child gets a reaper thread; other processes are polled through /proc.
    bool child = false;                // reaped by this process
    unsigned long long startTicks = 0; // tells a reused pid from the process
    fs::path image;
    // Under the hub's mutex:
    bool exited = false;
    // Stays STILL_ACTIVE until the process is seen to have exited.
    DWORD exitCode = STILL_ACTIVE;
    // Set by TerminateProcess before it sends SIGKILL, so the reported exit code is the one asked
    // for rather than one derived from the signal.
    std::optional<DWORD> terminateCode;
    FILETIME exitTime{};
    FILETIME kernelTime{};
    FILETIME userTime{};

    // For processes this one did not start: true once it is gone.
    bool pollGone() {
        // A process counts as gone when its record cannot be read, when it is a zombie or dead, or
        // when its start ticks differ, which means the pid now belongs to another process. The
        // exit time recorded is when this poll noticed, not when the process ended.
        const auto s = readProcStat(pid);
        if (!s || s->state == 'Z' || s->state == 'X' || s->startTicks != startTicks) {
            exited = true;
            if (terminateCode)
                exitCode = *terminateCode;
            exitTime = nowFileTime();
        }
        return exited;
    }
};

// A waitable handle over shared process state. For a child, the Process and Thread handles share
// one state object, so both are signalled at the same moment.
class ProcessObject : public pal::KernelObject {
public:
    ProcessObject(std::shared_ptr<ProcessState> state, pal::ObjectKind kind)
        : state(std::move(state)), kind_(kind) {}
    pal::ObjectKind kind() const override { return kind_; }
    bool isWaitable() const override { return true; }
    // A child is signalled once its reaper sets exited; any other process is polled.
    bool tryAcquire(DWORD) override { return state->exited || (!state->child && state->pollGone()); }
    // Children need no polling because their reaper wakes the waiters; any other process is
    // checked every 50 ms.
    DWORD pollIntervalMs() const override { return state->child ? 0 : 50; }
    std::shared_ptr<ProcessState> state;

private:
    pal::ObjectKind kind_;
};

// Children by pid, so OpenProcess on a child shares what its reaper learns.
struct Children {
    std::mutex mutex;
    // Weak pointers keep the map from holding state alive; the reaper removes a child's entry
    // after it exits.
    std::map<pid_t, std::weak_ptr<ProcessState>> byPid;
};
// Never destroyed, so detached reaper threads can still lock it while the program is exiting.
Children& children() {
    static Children* c = new Children;
    return *c;
}

// A detached thread per child blocks in wait4 until the child ends, retrying when a signal
// interrupts the wait. It stores the outcome under the hub mutex, wakes the waiters, and then
// removes the child from the pid map.
void startReaper(std::shared_ptr<ProcessState> state) {
    std::thread([state] {
        int status = 0;
        rusage usage{};
        while (::wait4(state->pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard lock(pal::wait::hubMutex());
            state->exited = true;
            // A normal exit gives its own status. A kill by TerminateProcess gives the requested
            // code. Any other signal gives 128 plus the signal number, so SIGSEGV (11) gives 139.
            if (WIFEXITED(status))
                state->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
            else if (state->terminateCode)
                state->exitCode = *state->terminateCode;
            else
                state->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
            state->exitTime = nowFileTime();
            // Converts a timeval into 100 ns units: 1.5 s becomes 15,000,000.
            auto tv100 = [](const timeval& tv) {
                return static_cast<unsigned long long>(tv.tv_sec) * 10'000'000ULL +
                       static_cast<unsigned long long>(tv.tv_usec) * 10ULL;
            };
            state->userTime = duration100ns(tv100(usage.ru_utime));
            state->kernelTime = duration100ns(tv100(usage.ru_stime));
        }
        // Waiters are woken only after the state is complete and the lock is released.
        pal::wait::notifyAll();
        auto& c = children();
        std::lock_guard lock(c.mutex);
        c.byPid.erase(state->pid);
    }).detach();
}

bool isCurrentProcess(HANDLE h) {
    return h == GetCurrentProcess();
}

// The current-process pseudo handle gets a fresh state on each call, which is never marked exited.
// Any other handle must be a process object, of either Process or Thread kind.
std::shared_ptr<ProcessState> stateOf(HANDLE h) {
    if (isCurrentProcess(h)) {
        auto self = std::make_shared<ProcessState>();
        self->pid = ::getpid();
        if (const auto s = readProcStat(self->pid))
            self->startTicks = s->startTicks;
        self->image = pal::folders::programFile();
        return self;
    }
    auto object = pal::handles::getAs<ProcessObject>(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object->state;
}

// ---------------------------------------------------------------------------------------------
// Starting.

// The file of the program a command names.
fs::path resolveProgram(const std::wstring& name) {
    // The program's own folder and the system folder are searched first. A name that contains a
    // separator is a path, so it is not searched for any further.
    fs::path found = pal::binaries::find(name, {pal::folders::programDir(), pal::folders::system()});
    if (!found.empty() || name.find_first_of(L"\\/") != std::wstring::npos)
        return found;
    // Programs of the system itself, found along PATH.
    const fs::path native = pal::binaries::nativeName(name);
    // PATH is split on colons, and an empty element means the current folder, so "/bin::/usr/bin"
    // also searches ".".
    const char* pathVar = std::getenv("PATH");
    std::string_view rest(pathVar ? pathVar : "");
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / native;
        // The candidate must be executable and must not be a folder, since folders can also carry
        // the execute bit.
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return candidate;
    }
    return {};
}

// Without a block, this process's environment is copied. A block holds null-terminated strings
// back to back and ends with an empty string; wide chooses wchar_t over char strings.
std::vector<std::string> environmentFrom(LPVOID block, bool wide) {
    std::vector<std::string> env;
    if (!block) {
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        return env;
    }
    if (wide) {
        for (auto* p = static_cast<const wchar_t*>(block); *p; p += std::wcslen(p) + 1)
            env.push_back(pal::text::toUtf8(p));
    } else {
        for (auto* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1)
            env.emplace_back(p);
    }
    return env;
}

// Maps posix_spawn's error numbers onto the codes CreateProcessW reports for a missing file, a bad
// executable and a bad folder.
DWORD spawnError(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOTDIR:
        return ERROR_DIRECTORY;
    default:
        return pal::sys::errorFromErrno(error);
    }
}

// Handle flags of SetHandleInformation, by handle.
struct HandleFlags {
    std::mutex mutex;
    // Flags are kept per handle value; closing a handle does not remove its entry here.
    std::map<HANDLE, DWORD> flags;
};
// Never destroyed, like the children map, so it stays usable during program exit.
HandleFlags& handleFlags() {
    static HandleFlags* f = new HandleFlags;
    return *f;
}

} // namespace

void pal::sys::setHandleFlags(HANDLE handle, DWORD flags) {
    // Replaces every flag of the handle, unlike SetHandleInformation, which changes only masked
    // bits.
    auto& f = handleFlags();
    std::lock_guard lock(f.mutex);
    f.flags[handle] = flags;
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info) {
    // Needs an info pointer, plus either an application name or a nonempty command line.
    if (!info || (!applicationName && (!commandLine || !*commandLine)))
        return processCallFailed(ERROR_INVALID_PARAMETER);
    if (creationFlags & (CREATE_SUSPENDED | DEBUG_PROCESS))
        return processCallFailed(ERROR_NOT_SUPPORTED);
    // With no command line, the line is built from the application name alone, quoted as join
    // would quote an argument.
    const std::wstring line = commandLine && *commandLine
                                  ? std::wstring(commandLine)
                                  : pal::cmdline::join({std::wstring(applicationName)});
    const std::vector<std::wstring> argv = pal::cmdline::split(line);
    // The program comes from applicationName when one is given; otherwise it is the first word of
    // the line.
    const fs::path program = resolveProgram(applicationName ? std::wstring(applicationName) : argv.at(0));
    if (program.empty())
        return processCallFailed(ERROR_FILE_NOT_FOUND);
    if (::access(program.c_str(), X_OK) != 0)
        return processCallFailed(ERROR_ACCESS_DENIED);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Destroys both spawn objects on every return path after this point.
    struct Cleanup {
        posix_spawn_file_actions_t* a;
        posix_spawnattr_t* b;
        ~Cleanup() {
            posix_spawn_file_actions_destroy(a);
            posix_spawnattr_destroy(b);
        }
    } cleanup{&actions, &attributes};

    // The child starts with no signals blocked and SIGPIPE at its default, whatever this thread holds.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Keeps the standard handles' objects alive until the child has its copies.
    std::vector<std::shared_ptr<pal::sys::FileObject>> redirected;
    // Only with STARTF_USESTDHANDLES; a slot that is null or invalid keeps the parent's descriptor
    // for that stream.
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        const HANDLE std[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
        for (int fd = 0; fd < 3; ++fd) {
            if (!std[fd] || std[fd] == INVALID_HANDLE_VALUE)
                continue;
            auto file = pal::sys::fileFromHandle(std[fd]);
            // A handle that cannot be turned into a file fails the whole call before any child is
            // started.
            if (!file)
                return FALSE;
            posix_spawn_file_actions_adddup2(&actions, file->fd(), fd);
            redirected.push_back(std::move(file));
        }
    }
    // The folder is checked here so that a bad one fails with ERROR_DIRECTORY; the child changes
    // into it before it starts running.
    if (currentDirectory && *currentDirectory) {
        const fs::path folder = pal::path::toNative(currentDirectory);
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return processCallFailed(ERROR_DIRECTORY);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }

    std::vector<std::string> args;
    for (const auto& a : argv)
        args.push_back(pal::text::toUtf8(a));
    std::vector<std::string> env = environmentFrom(environment, creationFlags & CREATE_UNICODE_ENVIRONMENT);
    // A relative sandbox root would name another folder from the child's current folder.
    for (auto& e : env) {
        constexpr std::string_view kRoot = "DV_PAL_ROOT=";
        // For example, "DV_PAL_ROOT=sandbox" in a parent running in /work becomes
        // "DV_PAL_ROOT=/work/sandbox".
        if (e.starts_with(kRoot) && e.size() > kRoot.size() &&
            fs::path(e.substr(kRoot.size())).is_relative()) {
            std::error_code ec;
            const fs::path absolute = fs::absolute(e.substr(kRoot.size()), ec).lexically_normal();
            if (!ec)
                e = std::string(kRoot) + absolute.string();
        }
    }
    // Any inherited copy of the line variable is dropped and replaced with this call's own line,
    // so the child never sees its parent's line.
    std::erase_if(
        env, [](const std::string& e) { return e.starts_with(std::string(kCommandLineVariable) + "="); });
    env.push_back(std::string(kCommandLineVariable) + "=" + pal::text::toUtf8(line));
    // The pointer arrays point into args and env, which must outlive posix_spawn; each array ends
    // with a null.
    std::vector<char*> argp, envp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error number directly instead of setting errno.
    if (const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argp.data(), envp.data());
        rc != 0)
        return processCallFailed(spawnError(rc));

    auto state = std::make_shared<ProcessState>();
    state->pid = pid;
    state->child = true;
    state->image = program;
    if (const auto s = readProcStat(pid)) // still there: it is reaped only by the thread started below
        state->startTicks = s->startTicks;
    {
        auto& c = children();
        std::lock_guard lock(c.mutex);
        // The child is registered before its reaper starts, so the reaper's removal always comes
        // after this insert.
        c.byPid[pid] = state;
    }
    startReaper(state);
    // Both handles share one state, so the thread handle is signalled when the process ends.
    info->hProcess = pal::handles::insert(std::make_shared<ProcessObject>(state, pal::ObjectKind::Process));
    info->hThread = pal::handles::insert(std::make_shared<ProcessObject>(state, pal::ObjectKind::Thread));
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid); // the main thread's id is the process's
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// A process this one did not start is polled first. The current process is never exited, so it
// reports STILL_ACTIVE.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    if (!exitCode)
        return processCallFailed(ERROR_INVALID_PARAMETER);
    auto state = stateOf(process);
    if (!state)
        return FALSE;
    std::lock_guard lock(pal::wait::hubMutex());
    if (!state->child && !state->exited && state->pid != ::getpid())
        state->pollGone();
    *exitCode = state->exited ? state->exitCode : STILL_ACTIVE;
    return TRUE;
}

// For the current process it exits at once through _exit, with no destructors and no return. A
// process that has already exited is refused with ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto state = stateOf(process);
    if (!state)
        return FALSE;
    if (state->pid == ::getpid())
        ::_exit(static_cast<int>(exitCode));
    {
        std::lock_guard lock(pal::wait::hubMutex());
        if (state->exited || (!state->child && state->pollGone()))
            return processCallFailed(ERROR_ACCESS_DENIED);
        // Recorded under the hub lock before the kill, so the reaper or poller sees the code when
        // it notices the exit.
        state->terminateCode = exitCode;
    }
    if (::kill(state->pid, SIGKILL) != 0)
        return processCallFailed(pal::sys::errorFromErrno(errno));
    return TRUE;
}

// The access and inherit arguments are ignored. A child is looked up first so the new handle
// shares its reaper's state. Any other process gets fresh state from /proc, with its start ticks,
// so a reused pid is later seen as gone.
HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    const auto pid = static_cast<pid_t>(processId);
    std::shared_ptr<ProcessState> state;
    {
        auto& c = children();
        std::lock_guard lock(c.mutex);
        if (const auto it = c.byPid.find(pid); it != c.byPid.end())
            state = it->second.lock();
    }
    if (!state) {
        // Pid 0 is refused without reading /proc, as are zombie and dead processes.
        const auto s = processId ? readProcStat(pid) : std::nullopt;
        if (!s || s->state == 'Z' || s->state == 'X') {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        state = std::make_shared<ProcessState>();
        state->pid = pid;
        state->startTicks = s->startTicks;
        std::error_code ec;
        // The image is read from the /proc exe link; it stays empty if the link cannot be read.
        state->image = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    }
    return pal::handles::insert(std::make_shared<ProcessObject>(state, pal::ObjectKind::Process));
}

DWORD GetProcessId(HANDLE process) {
    auto state = stateOf(process);
    // Returns 0 for an unusable handle.
    return state ? static_cast<DWORD>(state->pid) : 0;
}

BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel,
                     LPFILETIME user) {
    auto state = stateOf(process);
    if (!state)
        return FALSE;
    if (creation)
        *creation = ticksSinceBoot(state->startTicks);
    // The creation time alone takes no lock: the crash path asks for it with any lock held.
    if (!exit && !kernel && !user)
        return TRUE;
    std::lock_guard lock(pal::wait::hubMutex());
    const bool exited = state->exited;
    // A process that is still running reports a zero exit time.
    if (exit)
        *exit = exited ? state->exitTime : FILETIME{};
    std::optional<ProcStat> now = exited ? std::nullopt : readProcStat(state->pid);
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (kernel)
        *kernel = now ? duration100ns(now->kernelTicks * 10'000'000ULL / hz) : state->kernelTime;
    if (user)
        *user = now ? duration100ns(now->userTicks * 10'000'000ULL / hz) : state->userTime;
    return TRUE;
}

// size is in and out: it must leave room for the terminator, and on success it returns the length
// without the terminator. The flags argument is ignored, and an empty image path fails with
// ERROR_ACCESS_DENIED.
BOOL QueryFullProcessImageNameW(HANDLE process, DWORD, LPWSTR exeName, PDWORD size) {
    if (!exeName || !size)
        return processCallFailed(ERROR_INVALID_PARAMETER);
    auto state = stateOf(process);
    if (!state)
        return FALSE;
    const std::wstring image = pal::path::fromNative(state->image);
    if (image.empty())
        return processCallFailed(ERROR_ACCESS_DENIED);
    if (*size <= image.size())
        return processCallFailed(ERROR_INSUFFICIENT_BUFFER);
    std::copy(image.begin(), image.end(), exeName);
    exeName[image.size()] = L'\0';
    *size = static_cast<DWORD>(image.size());
    return TRUE;
}

namespace {

struct ThisCommandLine {
    std::wstring line;
    bool given = false; // the parent's own line, not one rebuilt from the arguments
};

// Computed once, on first use, and then shared by GetCommandLineW and givenByParent.
ThisCommandLine& thisCommandLine() {
    static ThisCommandLine self = [] {
        std::vector<std::wstring> argv;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        for (std::string arg; std::getline(in, arg, '\0');)
            argv.push_back(pal::text::fromUtf8(arg));
        // The parent's exact line, when it is the line of these arguments (and not one this
        // process merely inherited in its environment).
        if (const char* given = std::getenv(kCommandLineVariable); given) {
            std::wstring w = pal::text::fromUtf8(given);
            // The parent's line is used only when splitting it gives exactly this process's
            // arguments.
            if (pal::cmdline::split(w) == argv)
                return ThisCommandLine{std::move(w), true};
        }
        // Otherwise the line is rebuilt from the arguments, which can differ in spacing and
        // quoting from what the parent typed.
        return ThisCommandLine{pal::cmdline::join(argv), false};
    }();
    return self;
}

} // namespace

// Points into the static line, so the pointer stays valid for the life of the process.
LPWSTR GetCommandLineW() {
    return thisCommandLine().line.data();
}

bool pal::cmdline::givenByParent() {
    return thisCommandLine().given;
}

// A null or empty line yields just the program's own path. The result is one LocalAlloc block,
// released with a single LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count) {
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> argv;
    if (!commandLine || !*commandLine)
        argv.push_back(pal::text::fromUtf8(pal::folders::programFile().string()));
    else
        argv = pal::cmdline::split(commandLine);
    // One block: the pointer array, then the strings, as the platform hands it out.
    size_t bytes = (argv.size() + 1) * sizeof(LPWSTR);
    // For arguments "a" and "bc": three pointer slots, counting the final null, then (1 + 1) + (2
    // + 1) = 5 wide characters.
    for (const auto& a : argv)
        bytes += (a.size() + 1) * sizeof(wchar_t);
    auto* block = static_cast<LPWSTR*>(LocalAlloc(LPTR, bytes));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The strings start right after the pointer array and its null slot.
    auto* text = reinterpret_cast<wchar_t*>(block + argv.size() + 1);
    for (size_t i = 0; i < argv.size(); ++i) {
        block[i] = text;
        std::copy(argv[i].begin(), argv[i].end(), text);
        text[argv[i].size()] = L'\0';
        text += argv[i].size() + 1;
    }
    block[argv.size()] = nullptr;
    *count = static_cast<int>(argv.size());
    return block;
}

// Reports no standard handles and no window settings: the structure is zeroed apart from cb.
void GetStartupInfoW(LPSTARTUPINFOW startupInfo) {
    if (!startupInfo)
        return;
    *startupInfo = STARTUPINFOW{};
    startupInfo->cb = sizeof(STARTUPINFOW);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    // A request for zero bytes still allocates one, so success always returns a non-null pointer.
    // LPTR includes LMEM_ZEROINIT, so it gets zeroed memory.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

HLOCAL LocalFree(HLOCAL memory) {
    // Always returns null, which means success to the caller.
    std::free(memory);
    return nullptr;
}

BOOL CreatePipe(PHANDLE readPipe, PHANDLE writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size) {
    if (!readPipe || !writePipe)
        return processCallFailed(ERROR_INVALID_PARAMETER);
    int fds[2];
    // Both ends are close-on-exec, so a child gets them only through standard-handle redirection
    // in CreateProcessW.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return processCallFailed(pal::sys::errorFromErrno(errno));
    if (size > 0)
        ::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(size)); // a hint; the default stands on failure
    *readPipe = pal::handles::insert(
        std::make_shared<pal::sys::FileObject>(fds[0], pal::ObjectKind::Pipe, true, false));
    *writePipe = pal::handles::insert(
        std::make_shared<pal::sys::FileObject>(fds[1], pal::ObjectKind::Pipe, false, true));
    // The inherit flag is recorded for both ends, where GetHandleInformation can read it.
    if (attributes && attributes->bInheritHandle) {
        pal::sys::setHandleFlags(*readPipe, HANDLE_FLAG_INHERIT);
        pal::sys::setHandleFlags(*writePipe, HANDLE_FLAG_INHERIT);
    }
    return TRUE;
}

// Only the bits in mask change: flags 0x3 with mask INHERIT (1) and new flags 0 become 0x2. A
// handle with no entry yet starts from 0.
BOOL SetHandleInformation(HANDLE object, DWORD mask, DWORD flags) {
    if (!pal::handles::get(object))
        return FALSE;
    auto& f = handleFlags();
    std::lock_guard lock(f.mutex);
    DWORD& current = f.flags[object];
    current = (current & ~mask) | (flags & mask);
    return TRUE;
}

// A valid handle that was never given flags reports 0.
BOOL GetHandleInformation(HANDLE object, LPDWORD flags) {
    if (!flags)
        return processCallFailed(ERROR_INVALID_PARAMETER);
    if (!pal::handles::get(object))
        return FALSE;
    auto& f = handleFlags();
    std::lock_guard lock(f.mutex);
    const auto it = f.flags.find(object);
    *flags = it == f.flags.end() ? 0 : it->second;
    return TRUE;
}

// Joins argument0 and the arguments that follow it with single spaces, without quoting, up to the
// null that ends the list. _P_WAIT returns the child's exit code; _P_NOWAIT returns its process
// handle as an integer.
intptr_t _wspawnl(int mode, const wchar_t* program, const wchar_t* argument0, ...) {
    if (program == nullptr || (mode != _P_WAIT && mode != _P_NOWAIT)) {
        errno = EINVAL;
        return -1;
    }
    std::wstring line = argument0 != nullptr ? argument0 : L"";
    va_list arguments;
    va_start(arguments, argument0);
    // When argument0 is null, no further arguments are read from the list.
    for (const wchar_t* next = argument0 != nullptr ? va_arg(arguments, const wchar_t*) : nullptr;
         next != nullptr; next = va_arg(arguments, const wchar_t*))
        line.append(L" ").append(next);
    va_end(arguments);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        // Every failure of CreateProcessW is reported as ENOENT, whatever its cause.
        errno = ENOENT;
        return -1;
    }
    // Only the process handle is needed, so the thread handle is closed at once.
    if (started.hThread != nullptr)
        CloseHandle(started.hThread);
    if (mode == _P_NOWAIT)
        return reinterpret_cast<intptr_t>(started.hProcess);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    return static_cast<intptr_t>(code);
}
