// Velnor beside xpad: the same notes (count, size, text, places) on a fresh
// Xvfb with openbox for each run, runs interleaved, medians and ratios.
//
// For each run it reports, from the launch:
//   first    the first note window mapped (X events, no polling)
//   painted  the first note's body drawn (a few of its pixels, asked every
//            5 ms, differ from what was there before the launch)
//   all      every note window mapped (X events, no polling)
//   settled  the program and the X server have stopped working (painted)
//   cpu      the program's CPU until settled, per note
//   xcpu     the X server's CPU from launch until settled
//   rss      the program's resident memory once settled
//   sum      program PSS + the X server's PSS growth: shared window buffers
//            counted once
//   anon/shm the program's PSS split: heap and other private memory, and
//            shared memory (the window buffers it shares with the server)
//   wake/s   context switches of all the program's threads over an idle spell
//   quit     SIGTERM until the process has ended
//
//   editor   Velnor only: the note menu's "Notizen bearbeiten" until the
//            editor is mapped, once while the notes still come (right after
//            the first one) and once settled
//
// bench_vs_xpad [N ...] [--rounds R] [--idle SECONDS] [--no-mixed] [--no-xpad]
//               [--no-bare] [--no-editor] [--velnor BINARY] [--also BINARY]
//     (bench_vs_xpad --help says the same)
//     (default: 50 200, 3 rounds, 5 s idle; mixed = a third each text,
//      table and picture notes with 2592 x 1944 camera pictures, Velnor only;
//      qt-bare = bench_bare_windows, one plain Qt window per note, the floor
//      of any Qt Widgets program with a top-level window per note;
//      --velnor measures another build of the program, --also adds one more
//      build to every round, text notes, e.g. the one before a change)
#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"
#include "platform/pictures/PictureFixtures.h"
#include "BenchNotes.h"
#include "MapWatcher.h"
#include "XWindows.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// xpad keeps one info-* and one content-* file per pad in
// $XDG_CONFIG_HOME/xpad, beside its default-style.
void writeXpadNotes(const fs::path &config, int notes)
{
    const fs::path dir = config / "xpad";
    fs::create_directories(dir);
    writeFile(dir / "default-style",
              "decorations 0\nheight 300\nwidth 300\nconfirm_destroy 1\nedit_lock 0\nsticky_on_start 0\n"
              "tray_enabled 1\ntray_click_configuration 1\nback rgb(255,238,153)\nuse_back 1\ntext rgb(0,0,0)\n"
              "use_text 1\nfontname Sans 9\ntoolbar 1\nauto_hide_toolbar 1\nscrollbar 1\n"
              "buttons New, Delete, Separator, Cut, Copy, Paste, Separator, Undo, Redo, Separator, Find\n"
              "autostart_wait_systray 1\nautostart_delay 0\nautostart_new_pad 0\nautostart_display_pads 2\n"
              "hide_from_taskbar 0\nhide_from_task_switcher 0\nline_numbering 0\n");
    for (int i = 0; i < notes; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "n%05d", i);
        const bench::NotePlace p = bench::placeOf(i);
        std::ostringstream info;
        info << "width " << p.width << "\nheight " << p.height << "\nx " << p.x << "\ny " << p.y
             << "\nfollow_font 1\nfollow_color 1\nsticky 0\nhidden 0\nback rgb(255,238,153)\ntext rgb(0,0,0)\n"
                "fontname Sans 9\ncontent content-"
             << id << "\n";
        writeFile(dir / (std::string("info-") + id), info.str());
        writeFile(dir / (std::string("content-") + id),
                  "Notiz Nummer " + std::to_string(i) + "\nzweite Zeile\ndritte Zeile");
    }
}

std::string procFile(pid_t pid, const std::string &name)
{
    return readFile("/proc/" + std::to_string(pid) + "/" + name);
}

// R running or runnable, S sleeping, ...
char state(pid_t pid)
{
    const std::string stat = procFile(pid, "stat");
    const auto close = stat.rfind(')');
    return close + 2 < stat.size() ? stat[close + 2] : '?';
}

// A "Key:   123 kB" line of a /proc file, in megabytes.
double kilobyteLine(const std::string &text, const std::string &key)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

double rssMegabytes(pid_t pid)
{
    return kilobyteLine(procFile(pid, "status"), "VmRSS:");
}

double pssMegabytes(pid_t pid)
{
    return kilobyteLine(procFile(pid, "smaps_rollup"), "Pss:");
}

// Voluntary and involuntary context switches of every thread: each sleep
// that ends is one.
unsigned long long contextSwitches(pid_t pid)
{
    unsigned long long total = 0;
    std::error_code error;
    for (const auto &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream in(readFile(task.path() / "status"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoull(line.substr(line.find(':') + 1));
    }
    return total;
}

struct Figures
{
    double first = 0, painted = 0, all = 0, settled = 0, cpu = 0, xcpu = 0, rss = 0, sum = 0, anon = 0, shm = 0,
           wakeups = 0, quit = 0;
    // Note menu to editor mapped, while the notes still come and once settled; -1 not measured.
    double editorBusy = -1, editorIdle = -1;
};

enum class Program { Velnor, VelnorEditor, VelnorMixed, Xpad, Bare, Other };

const char *nameOf(Program program)
{
    switch (program) {
    case Program::Velnor: return "velnor";
    case Program::VelnorEditor: return "velnor-editor";
    case Program::VelnorMixed: return "velnor-mixed";
    case Program::Xpad: return "xpad";
    case Program::Bare: return "qt-bare";
    case Program::Other: return "velnor-also";
    }
    return "?";
}

const char *const kUsage =
    "bench_vs_xpad [N ...] [--rounds R] [--idle SECONDS] [--no-mixed] [--no-xpad] [--no-bare] [--no-editor]\n"
    "              [--velnor BINARY] [--also BINARY]\n"
    "\n"
    "Starts Velnor, xpad and a bare Qt program (one plain window per note) with N notes each on a fresh\n"
    "Xvfb with openbox, rounds interleaved, and prints per run and as medians: launch to the first note\n"
    "window mapped, to the first note drawn and to every note window mapped, settled, CPU, the X server's\n"
    "CPU, memory, idle wake-ups and the time to quit on SIGTERM; for Velnor also the note menu to the\n"
    "editor mapped, while the notes come and settled.\n"
    "\n"
    "  N ...            note counts (default 50 200)\n"
    "  --rounds R       rounds per count (default 3)\n"
    "  --idle SECONDS   idle spell for the wake-ups (default 5)\n"
    "  --no-mixed       no run with text, table and picture notes\n"
    "  --no-xpad        no xpad runs (also when xpad is not installed)\n"
    "  --no-bare        no runs of the bare Qt program\n"
    "  --no-editor      no runs that open the editor\n"
    "  --velnor BINARY  measure another build of Velnor\n"
    "  --also BINARY    one more Velnor build in every round, e.g. the one before a change\n";

int gIdleSeconds = 5;

// Opens the editor from a note's menu, as a user does: a right click at
// (x, y), then "Notizen bearbeiten" from the keyboard once the menu is
// there. Seconds from choosing the item until the editor is mapped; -1 when
// it did not show.
double openEditor(const XSession &session, bench::MapWatcher &watcher, int x, int y)
{
    const int menus = watcher.popups();
    session.xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"});
    if (!watcher.waitUntil([&] { return watcher.popups() > menus; }, 10s))
        return -1;
    const auto chosen = Clock::now();
    session.key("Down Return");
    if (!watcher.waitUntil([&] { return watcher.mappedNamed("Velnor"); }, 60s))
        return -1;
    return since(chosen);
}
std::string gVelnor = VELNOR_BINARY;
std::string gOther;

Figures runOnce(Program program, int notes)
{
    XSession session;
    VelnorFolder folder(program == Program::Other ? gOther : gVelnor);
    Environment env = folder.environment(session);
    std::vector<std::string> argv;
    if (program == Program::Xpad) {
        writeXpadNotes(env["XDG_CONFIG_HOME"], notes);
        argv = {"xpad"};
    } else if (program == Program::Bare) {
        argv = {BARE_WINDOWS_BINARY, std::to_string(notes)};
    } else {
        const fs::path picture = folder.dir() / "Foto.jpg";
        const bool mixed = program == Program::VelnorMixed;
        if (mixed)
            writeFile(picture,
                      test::encodePicture(test::photoLikePicture(QSize(2592, 1944)), "JPEG", 90).toStdString());
        std::string file;
        for (int i = 0; i < notes; ++i)
            file += bench::noteLine(i, mixed ? i % 3 : 0, "0099EEFF", picture.string());
        writeFile(folder.notesFile(), file);
        argv = {(folder.dir() / "velnor").string()};
    }
    SpawnOptions options;
    options.workingDirectory = env["HOME"];
    options.log = folder.log();

    Figures f;
    const pid_t server = session.serverPid();
    const double serverCpuBefore = bench::cpuSeconds(server);
    const double serverPssBefore = pssMegabytes(server);
    // Inside the first note's body, where no later note lies over it at
    // these counts; the editor is opened there too.
    const int probeX = 16, probeY = 146, probeSize = 4;
    std::string before;
    {
        bench::MapWatcher probe(session.display(), 0);
        before = probe.pixels(probeX, probeY, probeSize, probeSize);
    }
    const auto launched = Clock::now();
    Process process(argv, env, options);
    bench::MapWatcher watcher(session.display(), process.pid());
    const bool editor = program == Program::VelnorEditor;
    const auto mapped = [&] { f.first = since(launched); };
    const auto drawn = [&] { return watcher.pixels(probeX, probeY, probeSize, probeSize) != before; };
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!drawn()) {
        watcher.waitUntil([] { return false; }, 5ms, mapped);
        if (Clock::now() > deadline)
            throw std::runtime_error("the first note was not drawn");
    }
    f.painted = since(launched);
    if (!watcher.waitUntil([&] { return watcher.mapped() >= 1; }, std::chrono::minutes(5), mapped))
        throw std::runtime_error("no window mapped");
    // The first note's body, while the others are still coming.
    if (editor)
        f.editorBusy = openEditor(session, watcher, 20, 150);
    const std::size_t expected = static_cast<std::size_t>(notes) + (editor && f.editorBusy >= 0 ? 1 : 0);
    if (!watcher.waitUntil([&] { return watcher.mapped() >= expected; }, std::chrono::minutes(5)))
        throw std::runtime_error("only " + std::to_string(watcher.mapped()) + " of " + std::to_string(expected)
                                 + " windows mapped");
    f.all = since(launched);

    // Painting follows the mapping; settled once neither the program nor
    // the server has used a clock tick over a second and both sleep
    // (on a loaded machine a runnable process may get no tick for a while).
    double last = bench::cpuSeconds(process.pid()) + bench::cpuSeconds(server);
    int quiet = 0;
    while (quiet < 8 && since(launched) < 300) {
        std::this_thread::sleep_for(125ms);
        const double now = bench::cpuSeconds(process.pid()) + bench::cpuSeconds(server);
        const bool sleeping = state(process.pid()) == 'S' && state(server) == 'S';
        quiet = now - last < 0.015 && sleeping ? quiet + 1 : 0;
        last = now;
    }
    f.settled = since(launched) - 1.0;
    f.cpu = bench::cpuSeconds(process.pid());
    f.xcpu = bench::cpuSeconds(server) - serverCpuBefore;
    f.rss = rssMegabytes(process.pid());
    f.sum = pssMegabytes(process.pid()) + pssMegabytes(server) - serverPssBefore;
    const std::string rollup = procFile(process.pid(), "smaps_rollup");
    f.anon = kilobyteLine(rollup, "Pss_Anon:");
    f.shm = kilobyteLine(rollup, "Pss_Shmem:");

    if (editor && f.editorBusy >= 0) {
        // "Notizen anzeigen" hides the centred editor; then the menu again, with everything settled.
        const int left = (XSession::ScreenWidth - 555) / 2, top = (XSession::ScreenHeight - 498) / 2;
        session.click(left + 399 + 73, top + 28 + 379 + 12);
        if (watcher.waitUntil([&] { return !watcher.mappedNamed("Velnor"); }, 10s)) {
            std::this_thread::sleep_for(500ms);
            f.editorIdle = openEditor(session, watcher, 20, 150);
        }
    }

    const unsigned long long switches = contextSwitches(process.pid());
    std::this_thread::sleep_for(std::chrono::seconds(gIdleSeconds));
    f.wakeups = double(contextSwitches(process.pid()) - switches) / gIdleSeconds;

    const auto quitting = Clock::now();
    process.signal(SIGTERM);
    if (!process.waitForExit(120s))
        throw std::runtime_error("did not end within 120 s of SIGTERM");
    f.quit = since(quitting);
    return f;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Figures medianOf(const std::vector<Figures> &runs)
{
    Figures m;
    const auto of = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures &f : runs)
            v.push_back(f.*field);
        return median(v);
    };
    for (double Figures::*field :
         {&Figures::first, &Figures::painted, &Figures::all, &Figures::settled, &Figures::cpu, &Figures::xcpu,
          &Figures::rss, &Figures::sum, &Figures::anon, &Figures::shm, &Figures::wakeups, &Figures::quit,
          &Figures::editorBusy, &Figures::editorIdle})
        m.*field = of(field);
    return m;
}

void printRow(const char *label, int notes, const Figures &f)
{
    std::printf("%-14s N=%-5d first %6.2f s  painted %6.2f s  all %6.2f s  settled %6.2f s  cpu %5.2f s"
                " (%4.1f ms/note)  xcpu %5.2f s  rss %7.1f MB  sum %7.1f MB (anon %6.1f, shm %6.1f)  wake %5.1f/s"
                "  quit %5.2f s\n",
                label, notes, f.first, f.painted, f.all, f.settled, f.cpu, 1000 * f.cpu / notes, f.xcpu, f.rss, f.sum,
                f.anon, f.shm, f.wakeups, f.quit);
    if (f.editorBusy >= 0 || f.editorIdle >= 0)
        std::printf("%-14s N=%-5d editor from the note menu: %5.3f s while the notes come, %5.3f s settled\n", label,
                    notes, f.editorBusy, f.editorIdle);
    std::fflush(stdout);
}

std::string loadAverage()
{
    std::string text = readFile("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<int> counts;
    int rounds = 3;
    bool mixed = true;
    bool xpad = true;
    bool bare = true;
    bool editor = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            gIdleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--velnor") == 0 && i + 1 < argc)
            gVelnor = argv[++i];
        else if (std::strcmp(argv[i], "--also") == 0 && i + 1 < argc)
            gOther = argv[++i];
        else if (std::strcmp(argv[i], "--no-mixed") == 0)
            mixed = false;
        else if (std::strcmp(argv[i], "--no-xpad") == 0)
            xpad = false;
        else if (std::strcmp(argv[i], "--no-bare") == 0)
            bare = false;
        else if (std::strcmp(argv[i], "--no-editor") == 0)
            editor = false;
        else if (std::atoi(argv[i]) > 0)
            counts.push_back(std::atoi(argv[i]));
        else {
            std::fprintf(stderr, "bench_vs_xpad: unknown option %s\n\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (counts.empty())
        counts = {50, 200};
    if (const auto missing = XSession::missingTools(); !missing.empty()) {
        std::fprintf(stderr, "bench_vs_xpad: %s is missing\n", missing.front().c_str());
        return 2;
    }
    if (xpad && !onPath("xpad")) {
        std::printf("bench_vs_xpad: xpad is not installed; measuring Velnor alone (no ratios)\n");
        xpad = false;
    }
    std::vector<Program> programs{Program::Velnor};
    if (editor)
        programs.push_back(Program::VelnorEditor);
    if (xpad)
        programs.push_back(Program::Xpad);
    if (mixed)
        programs.push_back(Program::VelnorMixed);
    if (bare)
        programs.push_back(Program::Bare);
    if (!gOther.empty())
        programs.push_back(Program::Other);

    int failures = 0;
    for (int notes : counts) {
        std::map<Program, std::vector<Figures>> runs;
        for (int round = 0; round < rounds; ++round)
            for (Program program : programs) {
                try {
                    const std::string load = loadAverage();
                    const Figures f = runOnce(program, notes);
                    runs[program].push_back(f);
                    std::printf("(load %s) ", load.c_str());
                    printRow(nameOf(program), notes, f);
                } catch (const std::exception &error) {
                    std::fprintf(stderr, "%s N=%d: %s\n", nameOf(program), notes, error.what());
                    ++failures;
                }
            }
        std::printf("-- medians of %d rounds, N=%d:\n", rounds, notes);
        for (Program program : programs)
            if (!runs[program].empty())
                printRow(nameOf(program), notes, medianOf(runs[program]));
        const Figures v = medianOf(runs[Program::Velnor]);
        if (xpad && !runs[Program::Xpad].empty() && !runs[Program::Velnor].empty()) {
            const Figures x = medianOf(runs[Program::Xpad]);
            std::printf("ratio velnor/xpad N=%d: first %.2f  painted %.2f  all %.2f  settled %.2f  cpu %.2f  xcpu %.2f"
                        "  rss %.2f  sum %.2f  quit %.2f\n",
                        notes, v.first / x.first, v.painted / x.painted, v.all / x.all, v.settled / x.settled,
                        v.cpu / x.cpu, v.xcpu / x.xcpu, v.rss / x.rss, v.sum / x.sum, v.quit / x.quit);
        }
        if (mixed && !runs[Program::VelnorMixed].empty() && !runs[Program::Velnor].empty()) {
            const Figures m = medianOf(runs[Program::VelnorMixed]);
            std::printf("ratio mixed/text N=%d: rss %.2f  sum %.2f\n", notes, m.rss / v.rss, m.sum / v.sum);
        }
        if (!runs[Program::Bare].empty() && !runs[Program::Velnor].empty()) {
            const Figures b = medianOf(runs[Program::Bare]);
            std::printf("ratio velnor/qt-bare N=%d: first %.2f  painted %.2f  all %.2f  cpu %.2f  xcpu %.2f  rss %.2f"
                        "  sum %.2f\n",
                        notes, v.first / b.first, v.painted / b.painted, v.all / b.all, v.cpu / b.cpu,
                        v.xcpu / b.xcpu, v.rss / b.rss, v.sum / b.sum);
        }
        if (!runs[Program::Other].empty() && !runs[Program::Velnor].empty()) {
            const Figures o = medianOf(runs[Program::Other]);
            std::printf("ratio velnor/also N=%d: first %.2f  painted %.2f  all %.2f  settled %.2f  cpu %.2f  xcpu %.2f"
                        "  rss %.2f  sum %.2f\n",
                        notes, v.first / o.first, v.painted / o.painted, v.all / o.all, v.settled / o.settled,
                        v.cpu / o.cpu, v.xcpu / o.xcpu, v.rss / o.rss, v.sum / o.sum);
        }
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
