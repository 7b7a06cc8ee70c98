#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Child processes for tests and benchmarks that drive the real program:
// started in a process group of their own, and killed with it when the
// owner goes, also when a test fails half-way or the runner is killed.
namespace e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;
using Environment = std::map<std::string, std::string>;

// This process's environment without what would tie a child to the
// desktop the tests happen to run on (display, session bus, Qt settings).
Environment isolatedEnvironment();

struct SpawnOptions
{
    std::filesystem::path workingDirectory; // empty: the current one
    std::filesystem::path log;              // stdout and stderr appended here; empty: discarded
    int inheritedFd = -1;                   // one descriptor the child keeps open
};

class Process
{
public:
    Process() = default;
    // Throws std::runtime_error when the program cannot be started.
    Process(const std::vector<std::string> &argv, const Environment &environment, const SpawnOptions &options = {});
    ~Process();
    Process(Process &&other) noexcept;
    Process &operator=(Process &&other) noexcept;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    pid_t pid() const { return FPid; }
    bool running();
    void signal(int signalNumber) const;
    // The wait status (as waitpid gives it) once the process has ended, or
    // nothing when it still runs after `timeout`.
    std::optional<int> waitForExit(Milliseconds timeout);
    // Kills the whole group and reaps the process.
    void kill();

private:
    pid_t FPid = -1;
    std::optional<int> FStatus;
};

struct ToolResult
{
    int status = -1; // wait status; -1 when the tool timed out
    std::string out;
    bool ok() const;
};

// Runs a short-lived tool and collects its standard output.
ToolResult runTool(const std::vector<std::string> &argv, const Environment &environment, Milliseconds timeout = 10s);

// Whether an executable of that name is on the PATH.
bool onPath(const std::string &program);
// The ones of these that are not on the PATH.
std::vector<std::string> missingFromPath(std::initializer_list<const char *> programs);

// Polls until `condition` holds or `timeout` passes; returns the last answer.
template <class Condition>
bool waitUntil(Condition condition, Milliseconds timeout, Milliseconds step = 50ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
}

// A folder under the temporary directory, removed with everything in it.
class TempFolder
{
public:
    explicit TempFolder(const std::string &prefix = "velnor-e2e");
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return FPath; }
    // Keeps the folder on disk, for a look after a failure.
    void keep() { FKeep = true; }

private:
    std::filesystem::path FPath;
    bool FKeep = false;
};

std::string readFile(const std::filesystem::path &file);
void writeFile(const std::filesystem::path &file, const std::string &bytes);

} // namespace e2e
