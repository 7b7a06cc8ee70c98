// Start-up with many notes: the real program on Xvfb with openbox, with N
// notes (text, table and picture notes mixed, every alarm armed weeks
// ahead). For each N it prints how long the program takes until its first
// and until all N note windows are mapped (the note menu to the editor is
// measured by bench_vs_xpad), its resident memory then, the CPU time it used to get
// there, the CPU time it uses over an idle spell afterwards, and how long it
// takes to end on SIGTERM, once settled and once while half its windows are
// mapped.
//
// bench_startup [N ...] [--idle SECONDS] [--text-only]
//     (default: 50 200 1000, 30 s idle, mixed notes; --text-only as xpad has them)
#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"
#include "platform/pictures/PictureFixtures.h"
#include "BenchNotes.h"
#include "MapWatcher.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

bool gTextOnly = false;

// A line of /proc/PID/status such as "VmRSS:", in megabytes.
double statusMegabytes(pid_t pid, const std::string &key)
{
    std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

int run(int notes, int idleSeconds)
{
    XSession session;
    VelnorFolder folder(VELNOR_BINARY);
    const auto picture = folder.dir() / "Foto.jpg";
    writeFile(picture, test::encodePicture(test::photoLikePicture(QSize(640, 480)), "JPEG", 85).toStdString());
    std::string file;
    for (int i = 0; i < notes; ++i)
        file += bench::noteLine(i, gTextOnly ? 0 : i % 3, i % 2 ? "0080FFFF" : "FF000005", picture.string());
    writeFile(folder.notesFile(), file);

    const double serverBefore = bench::cpuSeconds(session.serverPid());
    const double managerBefore = bench::cpuSeconds(session.windowManagerPid());
    const auto launched = Clock::now();
    Process velnor = folder.start(session);
    bench::MapWatcher mapped(session.display(), velnor.pid());
    double first = -1;
    const bool all = mapped.waitUntil(
        [&] { return mapped.mapped() >= static_cast<std::size_t>(notes) || !velnor.running(); },
        std::chrono::minutes(5), [&] { first = std::chrono::duration<double>(Clock::now() - launched).count(); });
    const std::size_t seen = mapped.mapped();
    const double seconds = std::chrono::duration<double>(Clock::now() - launched).count();
    if (!all || seen < static_cast<std::size_t>(notes)) {
        std::printf("N=%-5d only %zu windows mapped after %.1f s\n", notes, seen, seconds);
        return 1;
    }
    const double rss = statusMegabytes(velnor.pid(), "VmRSS:");
    const double cpuToMap = bench::cpuSeconds(velnor.pid());
    // Where the rest of the time went: the X server and the window manager.
    const double server = bench::cpuSeconds(session.serverPid()) - serverBefore;
    const double manager = bench::cpuSeconds(session.windowManagerPid()) - managerBefore;
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double cpuIdle = bench::cpuSeconds(velnor.pid()) - cpuToMap;
    // Windows paint after they map, and each painted window holds its backing store.
    const double rssIdle = statusMegabytes(velnor.pid(), "VmRSS:");
    std::printf("N=%-5d first mapped after %5.2f s   all mapped after %6.2f s   RSS %6.1f MB (%6.1f MB after idle)"
                "   CPU to map %5.2f s   CPU over %d s idle %5.2f s   (Xvfb %.2f s, openbox %.2f s)\n",
                notes, first, seconds, rss, rssIdle, cpuToMap, idleSeconds, cpuIdle, server, manager);
    std::fflush(stdout);
    // The end of the session: from the signal until the process is gone, the file written.
    const auto signalled = Clock::now();
    velnor.signal(SIGTERM);
    const bool ended = velnor.waitForExit(std::chrono::minutes(15)).has_value();
    const double toExit = std::chrono::duration<double>(Clock::now() - signalled).count();
    std::printf("N=%-5d SIGTERM to exit %6.2f s%s\n", notes, toExit, ended ? "" : " (still running)");
    std::fflush(stdout);
    // Again while the windows still come up: the X server is busiest then.
    Process again = folder.start(session);
    bench::MapWatcher mappedAgain(session.display(), again.pid());
    mappedAgain.waitUntil(
        [&] { return mappedAgain.mapped() >= static_cast<std::size_t>(notes / 2) || !again.running(); },
        std::chrono::minutes(5));
    const auto signalledWhileMapping = Clock::now();
    again.signal(SIGTERM);
    const bool endedWhileMapping = again.waitForExit(std::chrono::minutes(15)).has_value();
    const double toExitWhileMapping = std::chrono::duration<double>(Clock::now() - signalledWhileMapping).count();
    std::printf("N=%-5d SIGTERM half mapped to exit %6.2f s%s%s\n", notes, toExitWhileMapping,
        endedWhileMapping ? "" : " (still running)", readFile(folder.notesFile()) == file ? "" : " (FILE CHANGED)");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<int> counts;
    int idle = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idle = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--text-only") == 0)
            gTextOnly = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {50, 200, 1000};
    if (const auto missing = XSession::missingTools(); !missing.empty()) {
        std::fprintf(stderr, "bench_startup: %s is missing\n", missing.front().c_str());
        return 2;
    }
    int failures = 0;
    for (int n : counts) {
        try {
            failures += run(n, idle);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "N=%d: %s\n", n, error.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
