// Two machines on one set of notes, kept in step by two real Syncthing
// instances that talk over the loopback only: edits made on both sides at
// once all land, in the same Notes.nts on both.
#include "harness/VelnorRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <regex>

namespace
{

using namespace e2e;
namespace fs = std::filesystem;

// A port nobody listens on right now.
int freePort()
{
    // Binding to port 0 makes the kernel pick an unused loopback port, getsockname reads back
    // which one, and closing the socket frees it again so Syncthing can take it. If bind or
    // getsockname fails, the result stays 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// One machine: its Syncthing, its own display and its own Velnor, whose
// data folder is the shared folder.
struct Machine {
    // Each machine has its own X display, so the two Velnors never share windows and window
    // lookups stay per machine.
    std::unique_ptr<XSession> display;
    std::unique_ptr<VelnorFolder> velnor;
    // Holds this Syncthing's keys, the config.xml written by startSyncing and syncthing.log.
    TempFolder syncthingHome {"velnor-syncthing"};
    // Filled in SetUp from the output of `syncthing serve --device-id`; configFor puts it in both
    // machines' configs.
    std::string deviceId;
    // This machine listens on this port, and the other machine's config dials it at 127.0.0.1.
    int port = 0;
    Process syncthing;

    // The folder that holds Notes.nts is the one Syncthing shares, so the notes file and the probe
    // file both sync.
    fs::path folder() const { return velnor->dataNotesFile().parent_path(); }
    fs::path notesFile() const { return velnor->dataNotesFile(); }
};

// Shares folder "velnor" between self and other. Self has a dynamic address; other is dialled at
// its fixed loopback port. GUI, announcing, relays and NAT are off, so the two can only meet
// directly on 127.0.0.1. fsWatcherDelayS=1 picks up a write about a second later, and
// reconnectionIntervalS=1 retries quickly until the peer is up.
std::string configFor(const Machine &self, const Machine &other)
{
    // Builds the top-level device entry; it is used only for the other machine, under the name
    // "other".
    const std::string device = [](const Machine &m, const std::string &name) {
        return "  <device id=\"" + m.deviceId + "\" name=\"" + name
            + "\" compression=\"metadata\" introducer=\"false\"><address>tcp://127.0.0.1:" + std::to_string(m.port)
            + "</address><autoAcceptFolders>false</autoAcceptFolders></device>\n";
    }(other, "other");
    return "<configuration version=\"36\">\n"
           "  <folder id=\"velnor\" label=\"velnor\" path=\""
        + self.folder().string()
        + "\" type=\"sendreceive\" rescanIntervalS=\"3600\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\">\n"
          "    <device id=\""
        + self.deviceId + "\"></device>\n    <device id=\"" + other.deviceId
        + "\"></device>\n"
          "    <markerName>.stfolder</markerName>\n  </folder>\n"
          "  <device id=\""
        + self.deviceId
        + "\" name=\"self\" compression=\"metadata\" introducer=\"false\"><address>dynamic</address></device>\n"
        + device
        + "  <gui enabled=\"false\" tls=\"false\"><address>127.0.0.1:0</address></gui>\n"
          "  <options>\n"
          "    <listenAddress>tcp://127.0.0.1:"
        + std::to_string(self.port)
        + "</listenAddress>\n"
          "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
          "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
          "    <relaysEnabled>false</relaysEnabled>\n"
          "    <natEnabled>false</natEnabled>\n"
          "    <startBrowser>false</startBrowser>\n"
          "    <urAccepted>-1</urAccepted>\n"
          "    <crashReportingEnabled>false</crashReportingEnabled>\n"
          "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
          "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
          "  </options>\n"
          "</configuration>\n";
}

class TwoMachines : public testing::Test
{
protected:
    // Missing tools or a Syncthing that cannot make keys skip the test instead of failing it.
    void SetUp() override
    {
        if (!onPath("syncthing"))
            GTEST_SKIP() << "syncthing is not installed (Debian package syncthing)";
        if (!XSession::missingTools().empty())
            GTEST_SKIP() << "tools for the virtual display are missing";
        for (Machine &m : machines) {
            m.display = std::make_unique<XSession>();
            m.velnor = std::make_unique<VelnorFolder>(VELNOR_BINARY);
            // The config names .stfolder as the folder marker, so the marker must exist before
            // Syncthing accepts the folder.
            fs::create_directories(m.folder() / ".stfolder");
            const ToolResult generated
                = runTool({"syncthing", "generate", "--home=" + m.syncthingHome.path().string(), "--no-default-folder"},
                    isolatedEnvironment(), 30s);
            const ToolResult shown
                = runTool({"syncthing", "serve", "--home=" + m.syncthingHome.path().string(), "--device-id"},
                    isolatedEnvironment(), 30s);
            // The first group of seven uppercase letters or digits, followed by a dash and more
            // such characters, is taken as the device ID.
            std::smatch id;
            if (!generated.ok() || !shown.ok()
                || !std::regex_search(shown.out, id, std::regex("([A-Z0-9]{7}-[A-Z0-9-]+)")))
                GTEST_SKIP() << "syncthing cannot make its keys here: " << generated.out << shown.out;
            m.deviceId = id[1];
            // Ports are chosen only after both IDs exist, and configFor needs both of them.
            m.port = freePort();
        }
    }

    void TearDown() override
    {
        // Only on failure, dumps each machine's Velnor log and its notes file.
        if (HasFailure())
            for (Machine &m : machines)
                if (m.velnor)
                    std::cerr << "--- velnor at " << m.folder() << " ---\n"
                              << readFile(m.velnor->log()) << "\n--- its Notes.nts ---\n"
                              << readFile(m.notesFile()) << "--- end ---\n";
    }

    // Both Syncthings run and have carried a file from the first folder to the second.
    void startSyncing(const std::string &notes)
    {
        // Both folders get the same notes before either Syncthing starts, so they begin identical.
        // 1 - i pairs machine 0 with 1 and machine 1 with 0.
        for (std::size_t i = 0; i < machines.size(); ++i) {
            Machine &m = machines[i];
            writeFile(m.notesFile(), notes);
            writeFile(m.syncthingHome.path() / "config.xml", configFor(m, machines[1 - i]));
            Environment env = isolatedEnvironment();
            // HOME points at the Syncthing home, so neither instance reads the user's real
            // Syncthing setup.
            env["HOME"] = m.syncthingHome.path().string();
            env["STNODEFAULTFOLDER"] = "1";
            env["STNOUPGRADE"] = "1";
            SpawnOptions options;
            // The connection-failure skip message reads this log.
            options.log = m.syncthingHome.path() / "syncthing.log";
            m.syncthing = Process({"syncthing", "serve", "--home=" + m.syncthingHome.path().string(), "--no-browser",
                                      "--no-restart", "--logflags=0"},
                env, options);
        }
        // A file written on machine 0 must reach machine 1 within 90 s. That proves the two are
        // connected; if it never arrives, the test is skipped with the log.
        const fs::path probe = machines[0].folder() / "probe.txt";
        writeFile(probe, "hier");
        if (!waitUntil([&] { return fs::exists(machines[1].folder() / "probe.txt"); }, 90s, 250ms))
            GTEST_SKIP() << "the two Syncthings did not connect: "
                         << readFile(machines[1].syncthingHome.path() / "syncthing.log");
        // The deletion must arrive too, so the probe is gone on both sides before any Velnor
        // starts.
        fs::remove(probe);
        ASSERT_TRUE(waitUntil([&] { return !fs::exists(machines[1].folder() / "probe.txt"); }, 30s, 250ms));
    }

    Process &startVelnor(Machine &m)
    {
        // running is a std::list, so the Process& returned here stays valid after the next
        // emplace_back; the tests hold first and second at once.
        Process &p = running.emplace_back(m.velnor->start(*m.display));
        return p;
    }

    WindowId windowNamed(Machine &m, pid_t pid, const std::string &name)
    {
        // Polls for up to 30 s every 100 ms. The result stays 0 on timeout, and if several windows
        // match, the last one listed wins.
        WindowId found = 0;
        waitUntil(
            [&] {
                for (WindowId w : m.display->visibleWindows(pid))
                    if (m.display->windowName(w) == name)
                        found = w;
                return found != 0;
            },
            30s, 100ms);
        return found;
    }

    // The notes files of both machines are the same, and stay so for a while.
    testing::AssertionResult converged(const std::function<bool(const std::string &)> &wanted)
    {
        std::string last;
        // The number of polls in a row in which both files are equal, satisfy wanted and have not
        // changed since the previous poll. Any miss resets it to 0.
        int alike = 0;
        const bool ok = waitUntil(
            [&] {
                const std::string a = readFile(machines[0].notesFile());
                const std::string b = readFile(machines[1].notesFile());
                alike = a == b && wanted(a) && a == last ? alike + 1 : 0;
                last = a;
                // 12 polls at 250 ms each equal three seconds of stable, identical files.
                return alike >= 12; // three seconds alike
            },
            120s, 250ms);
        if (ok)
            return testing::AssertionSuccess();
        // On timeout the failure shows both files as they are now.
        return testing::AssertionFailure() << "first:\n"
                                           << readFile(machines[0].notesFile()) << "second:\n"
                                           << readFile(machines[1].notesFile());
    }

    std::vector<fs::path> conflictFiles() const
    {
        // Scans only the top level of both folders. A name with "konflikt" or "sync-conflict"
        // counts as a conflict copy.
        std::vector<fs::path> found;
        for (const Machine &m : machines)
            for (const auto &entry : fs::directory_iterator(m.folder())) {
                const std::string name = entry.path().filename().string();
                if (name.find("konflikt") != std::string::npos || name.find("sync-conflict") != std::string::npos)
                    found.push_back(entry.path());
            }
        return found;
    }

    // Opens the editor from the note's menu and writes a new text into the note.
    void editText(Machine &m, pid_t pid, WindowId note, const std::string &text)
    {
        XSession &x = *m.display;
        ASSERT_TRUE(x.focus(note));
        // Right-clicking (button 3) the note's centre opens its menu, and "Down Return" picks the
        // first entry.
        const Rect r = x.geometry(note).value_or(Rect {});
        ASSERT_TRUE(x.xdotool(
            {"mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + r.height / 2), "click", "3"}));
        // Gives the menu time to appear before the keys are sent.
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(x.key("Down Return"));
        const WindowId editor = windowNamed(m, pid, "Velnor");
        ASSERT_NE(editor, 0u);
        // The clicks below are offsets from the editor's geometry, so it must be laid out (wider
        // than 100) before that geometry is read.
        ASSERT_TRUE(waitUntil([&] { return x.geometry(editor).value_or(Rect {}).width > 100; }, 10s, 100ms));
        const Rect e = x.geometry(editor).value_or(Rect {});
        // The text field, then "Bearbeiten".
        ASSERT_TRUE(x.click(e.x + 8 + 150, e.y + 28 + 70 + 120));
        // Selecting everything first makes the typed text replace the note's old text.
        ASSERT_TRUE(x.key("ctrl+a"));
        ASSERT_TRUE(x.type(text));
        ASSERT_TRUE(x.click(e.x + 399 + 73, e.y + 28 + 125 + 12));
    }

    std::array<Machine, 2> machines;
    std::list<Process> running;
};

std::string noteLine(const std::string &name, const std::string &text, int x, int y)
{
    // Only the name, text and position vary; size, colours and timers are fixed. Each record ends
    // in CRLF.
    return "NAME=" + name + "\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\tVIEW=0\tTEXT=" + text
        + "\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,01.03.2030 09:15:00\tIMAGETIMER=FALSE,|1\tX="
        + std::to_string(x) + "\tY=" + std::to_string(y) + "\tWIDTH=329\tHEIGHT=203\r\n";
}

TEST_F(TwoMachines, EditsOfDifferentNotesInTheSameSecondAllLand)
{
    startSyncing(noteLine("eins", "Milch", 40, 40) + noteLine("zwei", "Brot", 600, 40));
    Process &first = startVelnor(machines[0]);
    Process &second = startVelnor(machines[1]);
    const WindowId eins = windowNamed(machines[0], first.pid(), "eins");
    const WindowId zwei = windowNamed(machines[1], second.pid(), "zwei");
    ASSERT_NE(eins, 0u);
    ASSERT_NE(zwei, 0u);
    // Each machine moves a different note by its title bar, one right after the other.
    ASSERT_TRUE(machines[0].display->drag(40 + 60, 40 + 14, 40 + 60 + 200, 40 + 14 + 100));
    ASSERT_TRUE(machines[1].display->drag(600 + 60, 40 + 14, 600 + 60 + 100, 40 + 14 + 200));

    const std::string both = noteLine("eins", "Milch", 240, 140) + noteLine("zwei", "Brot", 700, 240);
    // Both files must equal both records exactly, and must stay so for three seconds.
    EXPECT_TRUE(converged([&](const std::string &notes) { return notes == both; }));
    EXPECT_TRUE(conflictFiles().empty());
    // Each desktop shows the other machine's move too.
    const WindowId moved = windowNamed(machines[0], first.pid(), "zwei");
    // x == 700 shows that machine 1's move of zwei reached machine 0's running Velnor, not just
    // its file.
    EXPECT_TRUE(waitUntil([&] { return machines[0].display->geometry(moved).value_or(Rect {}).x == 700; }, 10s, 100ms));
    for (Process *p : {&first, &second}) {
        p->signal(SIGTERM);
        // A timeout gives -1, which fails the exit-code check.
        EXPECT_EQ(p->waitForExit(30s).value_or(-1), 0);
    }
    // Checked after both exits, so whatever Velnor writes on shutdown must not undo the merged
    // moves.
    EXPECT_EQ(readFile(machines[0].notesFile()), both);
}

TEST_F(TwoMachines, OneNoteWrittenOnBothSidesKeepsBothTexts)
{
    startSyncing(noteLine("eins", "Milch", 40, 40) + noteLine("zwei", "Brot", 600, 40));
    Process &first = startVelnor(machines[0]);
    Process &second = startVelnor(machines[1]);
    const WindowId onFirst = windowNamed(machines[0], first.pid(), "eins");
    const WindowId onSecond = windowNamed(machines[1], second.pid(), "eins");
    ASSERT_NE(onFirst, 0u);
    ASSERT_NE(onSecond, 0u);
    editText(machines[0], first.pid(), onFirst, "von hier");
    editText(machines[1], second.pid(), onSecond, "von dort");

    // Both edited texts must survive somewhere in the file, and note zwei must not be lost.
    EXPECT_TRUE(converged([](const std::string &notes) {
        return notes.find("TEXT=von hier\t") != std::string::npos && notes.find("TEXT=von dort\t") != std::string::npos
            && notes.find("NAME=zwei\t") != std::string::npos;
    }));
    EXPECT_TRUE(conflictFiles().empty());
    for (Process *p : {&first, &second}) {
        p->signal(SIGTERM);
        EXPECT_EQ(p->waitForExit(30s).value_or(-1), 0);
    }
}

} // namespace
