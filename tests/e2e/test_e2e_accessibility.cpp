// What a screen reader gets: the real program on its display with a session
// bus and the accessibility bus of its own, read through AT-SPI as Orca
// reads it (tests/e2e/atspi_tree.py prints the tree).
#include "harness/VelnorRun.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const char *const kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
const char *const kPython = "/usr/bin/python3";

// A session bus that starts no services: a notification of the rung alarm
// must not wake a notification daemon installed on the machine.
const char *const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A picture of 2 x 2 pixels, as a BMP file holds it.
std::string tinyBmp()
{
    // Turns a value into `bytes` bytes, lowest byte first as BMP stores numbers; le(70, 4) gives
    // 0x46 followed by three zero bytes.
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    // A row of 2 pixels at 24 bits is 6 bytes, padded to 8 so it fills a multiple of 4; two rows
    // make 16 bytes, all of the same grey value.
    const std::string rows(16, '\x7F'); // two rows of 2 pixels and 2 bytes of padding
    // The 14-byte file header and the 40-byte info header put the pixels at offset 54, so the file
    // is 54 + 16 = 70 bytes: 2 x 2 pixels, one plane, 24 bits, no compression, 16 bytes of pixels,
    // then the two resolution fields and two zero colour counts.
    return "BM" + le(70, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(24, 2) + le(0, 4)
        + le(16, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + rows;
}

// One note line with fixed colours, y 40 and size 240 x 160; `fields` must hold VIEW to
// TARGETTIMER in file order. With x at 0, 250, 500, 750 and 1000 the five 240-pixel windows sit
// side by side.
std::string line(const std::string &name, const std::string &fields, int x)
{
    return "NAME=" + name + "\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\t" + fields + "\tX=" + std::to_string(x)
        + "\tY=40\tWIDTH=240\tHEIGHT=160\r\n";
}

// Runs the program against a session bus and an accessibility bus started for this test alone;
// FEnvironment points the helpers, dbus-send and the tree script at that bus.
class AccessibilityE2E : public VelnorRun
{
protected:
    void SetUp() override
    {
        VelnorRun::SetUp();
        // A skip in VelnorRun::SetUp leaves no folder or session to build on.
        if (IsSkipped())
            return;
        // Every missing piece is collected first, so one skip names them all.
        std::string missing;
        for (const char *tool : {"dbus-daemon", "dbus-send"})
            if (!onPath(tool))
                missing += std::string(" ") + tool;
        if (!fs::exists(kBusLauncher))
            missing += " at-spi-bus-launcher (at-spi2-core)";
        if (!fs::exists(kPython) || !runTool({kPython, "-c", "import pyatspi"}, isolatedEnvironment()).ok())
            missing += " pyatspi (python3-pyatspi)";
        if (!missing.empty())
            GTEST_SKIP() << "the screen-reader test needs" << missing << " (bash scripts/install-deps)";

        const fs::path bus = folder().dir() / "bus";
        std::string config = kBusConfig;
        // The config holds the 8-character placeholder "@SOCKET@" once; the bus listens on a
        // socket inside the test folder.
        config.replace(config.find("@SOCKET@"), 8, bus.string());
        writeFile(folder().dir() / "session.conf", config);
        FEnvironment = folder().environment(x());
        FEnvironment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus.string();
        // With --nofork the started process stays the daemon itself, so it lives and ends with
        // FHelpers.
        startHelper(
            {"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + (folder().dir() / "session.conf").string()},
            "dbus.log");
        // The socket file appears only once the daemon listens; until then nothing can talk to the
        // bus.
        if (!waitUntil([&] { return fs::exists(bus); }, 20s))
            GTEST_SKIP() << "dbus-daemon did not start a session bus: " << readFile(folder().dir() / "dbus.log");
        // The launcher is started only after the session bus is up, because it is org.a11y.Bus on
        // that bus that the next wait looks for.
        startHelper({kBusLauncher, "--launch-immediately"}, "atspi.log");
        if (!waitUntil([&] { return serviceOwned("org.a11y.Bus"); }, 20s))
            GTEST_SKIP() << "the accessibility bus did not start: " << readFile(folder().dir() / "atspi.log");
    }

    void TearDown() override
    {
        // FFolder is checked because this can run after SetUp skipped early; each log is cut to
        // 4000 characters before the base class tears down.
        if (HasFailure() && FFolder)
            for (const char *name : {"dbus.log", "atspi.log"})
                std::cerr << "--- " << name << " ---\n" << readFile(folder().dir() / name).substr(0, 4000) << '\n';
        VelnorRun::TearDown();
    }

    // Helpers start in the test folder with their output in `log`; a std::list keeps earlier
    // references valid as more are added.
    Process &startHelper(const std::vector<std::string> &argv, const std::string &log)
    {
        SpawnOptions options;
        options.workingDirectory = folder().dir();
        options.log = folder().dir() / log;
        return FHelpers.emplace_back(argv, FEnvironment, options);
    }

    // Asks the bus daemon through dbus-send; a failed call or any reply without "boolean true"
    // counts as not owned.
    bool serviceOwned(const std::string &name) const
    {
        const ToolResult r
            = runTool({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                FEnvironment);
        return r.ok() && r.out.find("boolean true") != std::string::npos;
    }

    // Only the bus address and Qt's accessibility switch are added to the folder's usual start;
    // the copy is kept in FRunning like any other.
    Process &startReadable()
    {
        return FRunning.emplace_back(folder().start(x(),
            {{"DBUS_SESSION_BUS_ADDRESS", FEnvironment.at("DBUS_SESSION_BUS_ADDRESS")},
                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}));
    }

    // The tree once windows of these names are there; empty when they never come.
    std::string readTree(pid_t pid, const std::vector<std::string> &windows)
    {
        // The script gets the pid, the fixed argument "30" and then each window name to wait for;
        // runTool allows it 60 s.
        std::vector<std::string> argv = {kPython, ATSPI_TREE_SCRIPT, std::to_string(pid), "30"};
        argv.insert(argv.end(), windows.begin(), windows.end());
        const ToolResult r = runTool(argv, FEnvironment, 60s);
        // The failure is recorded but the test goes on; callers see an empty string.
        if (!r.ok())
            ADD_FAILURE() << "reading the tree failed:\n" << r.out;
        return r.ok() ? r.out : std::string();
    }

    // The lines of one window, from its own line to the next window's.
    static std::string windowIn(const std::string &tree, const std::string &role, const std::string &name)
    {
        // A window's line starts a new line indented by two spaces: role, blank, quoted name.
        const std::string head = "\n  " + role + " \"" + name + "\"";
        const auto start = tree.find(head);
        if (start == std::string::npos)
            return {};
        auto end = start + head.size();
        // Lines indented by three or more spaces belong to the window and are skipped; the loop
        // stops at the next two-space line or the end. For "\n  frame \"A\"\n    label x\n  frame
        // \"B\"" it stops before frame "B".
        while ((end = tree.find("\n  ", end)) != std::string::npos && tree.compare(end, 4, "\n   ") == 0)
            ++end;
        // start + 1 drops the leading newline; with no next window the rest of the tree is taken.
        return tree.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }

    Environment FEnvironment;
    std::list<Process> FHelpers;
};

TEST_F(AccessibilityE2E, NotesAndEditorAreReadByName)
{
    // The picture must exist before the notes file names it by its full path.
    writeFile(folder().dir() / "Foto.bmp", tinyBmp());
    const std::string picture = (folder().dir() / "Foto.bmp").string();
    const std::string ahead = dateWeeksAhead(1);
    const std::string noAlarm = "\tTARGETTIMER=FALSE," + ahead;
    writeFile(folder().notesFile(),
        line("Einkauf", "VIEW=0\tTEXT=Milch\bBrot\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE" + noAlarm, 0)
            + line("Vorrat", "VIEW=1\tTEXT=\tTABLE=8349,2,2,Tee,Brot,$0000FF;Milch,Reis\tIMAGE=\tCHECK=FALSE" + noAlarm,
                250)
            + line(
                "Termin", "VIEW=0\tTEXT=Zahnarzt\tTABLE=8349,1,1,\tIMAGE=\tCHECK=TRUE\tTARGETTIMER=TRUE," + ahead, 500)
            + line("Erledigt",
                "VIEW=0\tTEXT=Post\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\t"
                "TARGETTIMER=TRUE,24.12.2018 18:30:00",
                750)
            + line("Urlaub", "VIEW=2\tTEXT=\tTABLE=8349,1,1,\tIMAGE=" + picture + "\tCHECK=FALSE" + noAlarm, 1000));
    Process &velnor = startReadable();
    // Waits for all five note windows before the tree is taken.
    const std::string tree = readTree(velnor.pid(), {"Einkauf", "Vorrat", "Termin", "Erledigt", "Urlaub"});
    ASSERT_FALSE(tree.empty());

    // Each note is a window named by its title; its text, table or picture is read.
    const std::string text = windowIn(tree, "frame", "Einkauf");
    // The note's \b line break is read as a newline, which the tree prints as "\n".
    EXPECT_NE(text.find("label \"Milch\\nBrot\" [showing]"), std::string::npos) << tree;
    const std::string table = windowIn(tree, "frame", "Vorrat");
    // The colour prefix "$0000FF;" does not reach the cell's name, and the tree lists the file's
    // second and third cells swapped.
    EXPECT_NE(table.find("table=2x2 cells=\"Tee\"|\"Milch\"|\"Brot\"|\"Reis\""), std::string::npos) << tree;
    const std::string photo = windowIn(tree, "frame", "Urlaub");
    EXPECT_NE(photo.find("image \"Foto.bmp\" [showing]"), std::string::npos) << tree;
    // The mark and the alarm by name, with the alarm's date and whether it has rung.
    const std::string marked = windowIn(tree, "frame", "Termin");
    EXPECT_NE(marked.find("check box \"Markiert\" [checked,showing]"), std::string::npos) << tree;
    EXPECT_NE(marked.find("label \"Alarm gestellt auf " + ahead + "\" [showing]"), std::string::npos) << tree;
    const std::string rung = windowIn(tree, "frame", "Erledigt");
    // The unchecked box carries no "checked" state.
    EXPECT_NE(rung.find("check box \"Markiert\" [showing]"), std::string::npos) << tree;
    EXPECT_NE(rung.find("label \"Alarm ausgelöst, gestellt auf 24.12.2018 18:30:00\" [showing]"), std::string::npos)
        << tree;

    // A second start shows the editor; its controls carry their German names.
    Process &second = startVelnor();
    // The second copy only hands over and ends; the first then shows its editor, whose tree is
    // read afresh.
    ASSERT_TRUE(exitedWithZero(second.waitForExit(10s)));
    const std::string withEditor = readTree(velnor.pid(), {"Velnor"});
    const std::string editor = windowIn(withEditor, "frame", "Velnor");
    for (const char *control : {"text \"Name\"", "push button \"Hinzufügen\"", "check box \"Markiert\"",
             "push button \"Beenden\"", "table \"Tabelle\"", "spin button \"Datum\""})
        EXPECT_NE(editor.find(control), std::string::npos) << control << '\n' << withEditor;
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
}

} // namespace
