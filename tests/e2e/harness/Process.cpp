/*
 * Spawns and reaps child processes for the end-to-end harness with fork and execvpe, and adds
 * small helpers for files and PATH. Argument and environment arrays are built before fork, so the
 * child only redirects descriptors, sets its group and death signal, and execs. Process owns a
 * long-running child and its process group, kills and reaps it when destroyed, and keeps the exit
 * status once reaped. runTool runs a short command and collects its stdout through a pipe until
 * end of file or a deadline. isolatedEnvironment copies this process's variables minus those tied
 * to the host desktop and locale.
 */
#include "harness/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char **environ;

namespace e2e {
namespace {

// Variables that tie a child to the desktop the tests happen to run on.
bool dropped(const std::string &name)
{
    // Beyond this list, every QT_ and LC_ variable is dropped; rfind(prefix, 0) == 0 is a prefix
    // test.
    static const char *const desktop[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                        "SESSION_MANAGER", "DESKTOP_SESSION", "XDG_SESSION_TYPE",
                                        "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR", "LANGUAGE", "LANG"};
    for (const char *variable : desktop)
        if (name == variable)
            return true;
    return name.rfind("QT_", 0) == 0 || name.rfind("LC_", 0) == 0;
}

// Everything a child needs, made before fork: after it only async-signal-safe calls are allowed.
struct ExecArguments
{
    std::vector<std::string> strings;
    std::vector<char *> argv;
    std::vector<char *> envp;

    // strings is complete before any data() pointer is taken, so no later push_back can move the
    // buffers that argv and envp point into. Both arrays end in nullptr, as exec requires.
    ExecArguments(const std::vector<std::string> &arguments, const Environment &environment)
    {
        if (arguments.empty())
            throw std::runtime_error("no program to start");
        strings = arguments;
        for (const auto &[name, value] : environment)
            strings.push_back(name + '=' + value);
        for (std::size_t i = 0; i < strings.size(); ++i)
            (i < arguments.size() ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
};

// Owns one descriptor and closes it on destruction or reset; -1 means none.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : FFd(fd)
    {
    }
    ~Fd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return FFd; }
    void reset()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Runs only in the forked child and never returns; any failure before or in exec ends it with
// status 127.
[[noreturn]] void execChild(const ExecArguments &exec, pid_t parent, int in, int out, int err, const char *cwd,
                            int inherited)
{
    // The child dies with the test, even when the test is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come, so the child
    // leaves at once.
    if (::getppid() != parent)
        ::_exit(127);
    ::setpgid(0, 0);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Clearing FD_CLOEXEC passes this one descriptor through exec; every descriptor opened here is
    // close-on-exec.
    if (inherited >= 0)
        ::fcntl(inherited, F_SETFD, 0);
    if (cwd && ::chdir(cwd) != 0)
        ::_exit(127);
    // A forked child inherits the parent's blocked signals across exec, so the mask is emptied for
    // the new program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // PATH is looked up in this process's environment, the child gets its own.
    ::execvpe(exec.argv[0], exec.argv.data(), exec.envp.data());
    ::_exit(127);
}

std::string describe(const std::vector<std::string> &argv)
{
    std::string text;
    for (const auto &a : argv)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

} // namespace

// Entries without '=' are skipped.
Environment isolatedEnvironment()
{
    Environment result;
    for (char **entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = text.substr(0, eq);
        if (!dropped(name))
            result[name] = text.substr(eq + 1);
    }
    return result;
}

// stdin is /dev/null; stdout and stderr both go to the log, opened for appending, or to /dev/null
// when no log is given. A log that cannot be opened throws before any fork.
Process::Process(const std::vector<std::string> &argv, const Environment &environment, const SpawnOptions &options)
{
    const ExecArguments exec(argv, environment);
    const Fd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const Fd log(options.log.empty() ? -1 : ::open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!options.log.empty() && log.get() < 0)
        throw std::runtime_error("cannot open log " + options.log.string());
    const int out = log.get() >= 0 ? log.get() : null.get();
    const std::string cwd = options.workingDirectory.string();
    const pid_t parent = ::getpid();
    FPid = ::fork();
    if (FPid < 0)
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (FPid == 0)
        execChild(exec, parent, null.get(), out, out, cwd.empty() ? nullptr : cwd.c_str(), options.inheritedFd);
    // Also set here, so a signal to the group right after fork finds it.
    ::setpgid(FPid, FPid);
}

Process::~Process()
{
    kill();
}

// The source is left with pid -1, so its destructor does nothing.
Process::Process(Process &&other) noexcept
    : FPid(std::exchange(other.FPid, -1))
    , FStatus(std::exchange(other.FStatus, std::nullopt))
{
}

// The current child is killed and reaped before this object takes over the other's.
Process &Process::operator=(Process &&other) noexcept
{
    if (this != &other) {
        kill();
        FPid = std::exchange(other.FPid, -1);
        FStatus = std::exchange(other.FStatus, std::nullopt);
    }
    return *this;
}

// Once the status is stored, no system call is made. Otherwise WNOWAIT peeks at the leader, and
// only after it has exited is the rest of its group killed and the leader reaped.
bool Process::running()
{
    if (FPid <= 0 || FStatus)
        return false;
    siginfo_t info{};
    // Looked at without reaping: while the leader is a zombie its group
    // number cannot be reused, so the group kill below hits only our helpers.
    if (::waitid(P_PID, static_cast<id_t>(FPid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != FPid)
        return true;
    ::kill(-FPid, SIGKILL);
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FStatus = status;
    return false;
}

// Only the leader is signalled, not its group, and only while it is not yet reaped.
void Process::signal(int signalNumber) const
{
    if (FPid > 0 && !FStatus)
        ::kill(FPid, signalNumber);
}

// Polls every 10 ms; returns nullopt when the child still runs at the timeout.
std::optional<int> Process::waitForExit(Milliseconds timeout)
{
    waitUntil([this] { return !running(); }, timeout, 10ms);
    return FStatus;
}

// Kills the group and then the leader, and reaps it, retrying on EINTR. FPid becomes -1, so later
// calls return at once, while FStatus is kept.
void Process::kill()
{
    if (FPid <= 0)
        return;
    if (!FStatus) {
        ::kill(-FPid, SIGKILL);
        ::kill(FPid, SIGKILL);
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FStatus = status;
    }
    FPid = -1;
}

// A timed-out run (status -1) or a death by signal counts as failure.
bool ToolResult::ok() const
{
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// stdin and stderr go to /dev/null, stdout into the pipe.
ToolResult runTool(const std::vector<std::string> &argv, const Environment &environment, Milliseconds timeout)
{
    const ExecArguments exec(argv, environment);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);
    const Fd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed for " + describe(argv));
    if (pid == 0)
        execChild(exec, parent, null.get(), writeEnd.get(), null.get(), nullptr, -1);
    ::setpgid(pid, pid);
    // The parent's copy of the write end must be closed, or read would never see end of file.
    writeEnd.reset();

    ToolResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    for (;;) {
        // The time left is recomputed on every pass, so EINTR restarts and partial reads don't
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{readEnd.get(), POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 is a poll timeout; the next pass then finds no time left.
        if (n <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file, once the tool and anything it started have closed the pipe, or a read error
        // ends the collection.
        if (got <= 0)
            break;
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    // On timeout the tool's whole group is killed, and the reported status is -1 whatever waitpid
    // returns.
    if (timedOut)
        ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = timedOut ? -1 : status;
    return result;
}

// Empty PATH entries are skipped, and without PATH the search falls back to /usr/bin:/bin.
bool onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::vector<std::string> missingFromPath(std::initializer_list<const char *> programs)
{
    std::vector<std::string> missing;
    for (const char *program : programs)
        if (!onPath(program))
            missing.emplace_back(program);
    return missing;
}

// mkdtemp replaces XXXXXX in place. TMPDIR is used only when set and not empty.
TempFolder::TempFolder(const std::string &prefix)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder: " + std::string(std::strerror(errno)));
    FPath = pattern;
}

// Errors while removing are ignored; with FKeep set, the folder stays.
TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!FKeep)
        std::filesystem::remove_all(FPath, ignored);
}

// Read in binary mode, so the bytes come back without newline translation.
std::string readFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncates an existing file and throws when opening or writing fails.
void writeFile(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace e2e
