// The real program on a virtual display of its own, driven through the X
// server as a user drives it: windows, mouse, keyboard, the notes file on
// disk and the sound on the (file-backed) default ALSA device.
#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iostream>
#include <list>
#include <memory>
#include <ostream>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Two notes as the program writes them: Windows-1252, CR LF, all fourteen
// fields in order. The first has an alarm long past, the second a table
// with coloured cells. (Hex escapes are split where a letter follows.)
const std::string kShoppingLine = "NAME=Einkauf f\xFCr M\xFC" "nchen\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\tVIEW=0\t"
                                  "TEXT=K\xE4se\bBr\xF6tchen\bStra\xDF" "enbahn\tTABLE=8349,1,1,\tIMAGE=\tCHECK=TRUE\t"
                                  "TARGETTIMER=TRUE,24.12.2018 18:30:00\tIMAGETIMER=FALSE,|1\t"
                                  "X=100\tY=120\tWIDTH=505\tHEIGHT=323";
const std::string kTableLine = "NAME=\xDC" "bersicht Gr\xF6\xDF" "e\tCOLOR=0000D7FF\tMEMOCOLOR=FF000005\tVIEW=1\t"
                               "TEXT=Text\tTABLE=8349,2,3,$0000FF;Achtung,Milch,$00FF00;gr\xFC" "n,Tee,"
                               "$00FFFF;Gelb,Brot\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,01.03.2030 09:15:00\t"
                               "IMAGETIMER=FALSE,|1\tX=700\tY=300\tWIDTH=409\tHEIGHT=251";
const std::string kTwoNotes = kShoppingLine + "\r\n" + kTableLine + "\r\n";
// The window titles, as the window system has them (UTF-8).
const std::string kShoppingTitle = "Einkauf f\u00FCr M\u00FCnchen";
const std::string kTableTitle = "\u00DCbersicht Gr\u00F6\u00DFe";

constexpr int kEditorWidth = 555;
constexpr int kEditorHeight = 498;
constexpr int kTitleBarHeight = 28;

testing::AssertionResult exitedWithZero(const std::optional<int> &status)
{
    if (!status)
        return testing::AssertionFailure() << "still running";
    if (WIFSIGNALED(*status))
        return testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    if (WEXITSTATUS(*status) != 0)
        return testing::AssertionFailure() << "exit code " << WEXITSTATUS(*status);
    return testing::AssertionSuccess();
}

timespec modificationTime(const fs::path &file)
{
    struct stat info{};
    ::stat(file.c_str(), &info);
    return info.st_mtim;
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The alarm clock sits at the right end of the title bar, inside its 4-pixel border.
Rect alarmIcon(const Rect &note)
{
    return {note.x + note.width - 4 - 20, note.y + 4, 20, 20};
}

class VelnorE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto missing = XSession::missingTools();
        if (!missing.empty()) {
            std::string names;
            for (const auto &m : missing)
                names += ' ' + m;
            GTEST_SKIP() << "tools missing:" << names;
        }
        FSession = std::make_unique<XSession>();
        FFolder = std::make_unique<VelnorFolder>(VELNOR_BINARY);
    }

    void TearDown() override
    {
        if (!HasFailure() || !FFolder)
            return;
        std::cerr << "--- velnor's output ---\n" << readFile(FFolder->log()) << "--- end ---\n";
        if (std::getenv("VELNOR_E2E_KEEP")) {
            // What the screen showed when the test failed, beside the notes file.
            x().screenshot((FFolder->dir() / "failure.png").string());
            FFolder->keep();
            std::cerr << "kept " << FFolder->dir() << '\n';
        }
    }

    XSession &x() { return *FSession; }
    VelnorFolder &folder() { return *FFolder; }
    // Started copies live until the end of the test, so a failure's screenshot still shows them.
    Process &startVelnor() { return FRunning.emplace_back(folder().start(x())); }

    Process &startWithTwoNotes()
    {
        writeFile(folder().notesFile(), kTwoNotes);
        Process &velnor = startVelnor();
        EXPECT_EQ(x().waitForWindows(velnor.pid(), 2).size(), 2u);
        return velnor;
    }

    // Ends the program as the session's end does: in order, exit code 0.
    void endWithSigterm(Process &velnor)
    {
        velnor.signal(SIGTERM);
        EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
    }

    WindowId windowNamed(pid_t pid, const std::string &name)
    {
        for (WindowId w : x().visibleWindows(pid))
            if (x().windowName(w) == name)
                return w;
        return 0;
    }

    std::string windowNames(pid_t pid)
    {
        std::string names;
        for (WindowId w : x().visibleWindows(pid))
            names += '"' + x().windowName(w) + "\" ";
        return names;
    }

    // Waits until the window has settled at `expected`; returns where it is.
    Rect settledGeometry(WindowId window, const Rect &expected)
    {
        Rect last;
        waitUntil(
            [&] {
                last = x().geometry(window).value_or(Rect{});
                return last == expected;
            },
            5s);
        return last;
    }

    // How many pixels of the area pass `test`; -1 when the screen could not be read.
    template <class Test>
    int countPixels(const Rect &area, Test test)
    {
        const std::vector<Rgb> pixels = x().pixels(area);
        if (pixels.empty())
            return -1;
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), test));
    }

    // The fired clock is red, the armed one blue and grey.
    int redPixels(const Rect &area)
    {
        return countPixels(area, [](const Rgb &p) { return p.r > 150 && p.g < 80 && p.b < 80; });
    }
    int bluePixels(const Rect &area)
    {
        return countPixels(area, [](const Rgb &p) { return p.b > 150 && p.r < 60; });
    }

    bool alarmShowsRed(const Rect &note, Milliseconds timeout)
    {
        return waitUntil([&] { return redPixels(alarmIcon(note)) >= 40; }, timeout, 200ms);
    }

    // What the default sound device received, once it stops growing.
    std::string capturedSound(Milliseconds timeout)
    {
        std::uintmax_t lastSize = 0;
        int stableRounds = 0;
        waitUntil(
            [&] {
                std::error_code ec;
                const auto size = fs::file_size(folder().soundCapture(), ec);
                if (ec || size == 0)
                    return false;
                stableRounds = size == lastSize ? stableRounds + 1 : 0;
                lastSize = size;
                return stableRounds >= 3;
            },
            timeout, 100ms);
        return readFile(folder().soundCapture());
    }

    std::unique_ptr<XSession> FSession;
    std::unique_ptr<VelnorFolder> FFolder;
    std::list<Process> FRunning;
};

TEST_F(VelnorE2E, WithoutNotesTheEditorShowsCentredAndSigtermLeavesAnEmptyFile)
{
    Process &velnor = startVelnor();
    const auto windows = x().waitForWindows(velnor.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(x().windowName(windows[0]), "Velnor");
    const Rect centred{(XSession::ScreenWidth - kEditorWidth) / 2, (XSession::ScreenHeight - kEditorHeight) / 2,
                       kEditorWidth, kEditorHeight};
    EXPECT_EQ(settledGeometry(windows[0], centred), centred);

    endWithSigterm(velnor);
    // Without a notes file beside the program, the notes live in the user's data folder.
    ASSERT_TRUE(fs::exists(folder().dataNotesFile()));
    EXPECT_EQ(fs::file_size(folder().dataNotesFile()), 0u);
    EXPECT_FALSE(fs::exists(folder().notesFile()));
}

TEST_F(VelnorE2E, NotesShowWhereTheyWereThePastAlarmChimesAndTheFileComesBackUnchanged)
{
    Process &velnor = startWithTwoNotes();
    const WindowId shopping = windowNamed(velnor.pid(), kShoppingTitle);
    const WindowId table = windowNamed(velnor.pid(), kTableTitle);
    ASSERT_NE(shopping, 0u);
    ASSERT_NE(table, 0u);
    const Rect shoppingPlace{100, 120, 505, 323};
    EXPECT_EQ(settledGeometry(shopping, shoppingPlace), shoppingPlace);
    EXPECT_EQ(settledGeometry(table, Rect{700, 300, 409, 251}), (Rect{700, 300, 409, 251}));

    // The alarm of 2018 is past: the chime plays at once and the clock turns red.
    const std::string sound = capturedSound(10s);
    EXPECT_FALSE(sound.empty());
    EXPECT_GT(peakOfS16(sound), 1000) << sound.size() << " bytes of near silence";
    EXPECT_TRUE(alarmShowsRed(shoppingPlace, 5s));
    // The editor stays out of sight while notes exist.
    EXPECT_EQ(x().visibleWindows(velnor.pid()).size(), 2u);
    EXPECT_EQ(windowNamed(velnor.pid(), "Velnor"), 0u);

    endWithSigterm(velnor);
    EXPECT_EQ(readFile(folder().notesFile()), kTwoNotes);
}

TEST_F(VelnorE2E, ASecondCopyTouchesNothingOfTheFileAndHasTheFirstShowItsEditor)
{
    Process &first = startWithTwoNotes();
    const timespec before = modificationTime(folder().notesFile());

    // The second copy shows nothing of its own: the first one shows its editor.
    Process &second = startVelnor();
    EXPECT_TRUE(exitedWithZero(second.waitForExit(10s)));
    EXPECT_EQ(x().waitForWindows(first.pid(), 3).size(), 3u) << "the editor did not come up";

    EXPECT_EQ(readFile(folder().notesFile()), kTwoNotes);
    const timespec after = modificationTime(folder().notesFile());
    EXPECT_EQ(after.tv_sec, before.tv_sec);
    EXPECT_EQ(after.tv_nsec, before.tv_nsec);
    EXPECT_FALSE(fs::exists(folder().dir() / "Notes.nts.bak"));
    EXPECT_TRUE(first.running());

    endWithSigterm(first);
    EXPECT_EQ(readFile(folder().notesFile()), kTwoNotes);
}

TEST_F(VelnorE2E, ADraggedNoteIsOnDiskBeforeTheProgramIsKilled)
{
    Process &velnor = startWithTwoNotes();
    const WindowId shopping = windowNamed(velnor.pid(), kShoppingTitle);
    ASSERT_NE(shopping, 0u);
    const Rect start{100, 120, 505, 323};
    ASSERT_EQ(settledGeometry(shopping, start), start);

    const int grabX = start.x + 60, grabY = start.y + kTitleBarHeight / 2;
    ASSERT_TRUE(x().drag(grabX, grabY, grabX + 200, grabY + 150));
    const Rect moved{300, 270, 505, 323};
    ASSERT_EQ(settledGeometry(shopping, moved), moved);

    // The program saves on its own a moment after a change.
    const std::string expected = replaced(kTwoNotes, "\tX=100\tY=120\t", "\tX=300\tY=270\t");
    EXPECT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == expected; }, 10s, 200ms));

    velnor.signal(SIGKILL);
    const auto status = velnor.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(readFile(folder().notesFile()), expected);
    EXPECT_EQ(readFile(folder().dir() / "Notes.nts.bak"), kTwoNotes);
}

TEST_F(VelnorE2E, ANoteAddedInTheEditorRingsAtItsTimeAndIsWrittenAtTheEnd)
{
    constexpr int kLeadSeconds = 10;
    const std::time_t alarm = std::time(nullptr) + kLeadSeconds;
    std::tm local{};
    ::localtime_r(&alarm, &local);
    if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec < kLeadSeconds + 30)
        GTEST_SKIP() << "too close to midnight: the editor's date would be yesterday's";
    char timeDigits[8], dateTime[32];
    std::strftime(timeDigits, sizeof timeDigits, "%H%M%S", &local);
    std::strftime(dateTime, sizeof dateTime, "%d.%m.%Y %H:%M:%S", &local);

    Process &velnor = startVelnor();
    const auto windows = x().waitForWindows(velnor.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    const WindowId editor = windows[0];
    const Rect e = settledGeometry(editor, {(XSession::ScreenWidth - kEditorWidth) / 2,
                                            (XSession::ScreenHeight - kEditorHeight) / 2, kEditorWidth,
                                            kEditorHeight});
    ASSERT_TRUE(x().focus(editor));
    // The controls at their designed places; the panel below the title bar starts at y 28.
    const auto at = [&](int x, int y) { return std::pair{e.x + x, e.y + kTitleBarHeight + y}; };
    const auto click = [&](std::pair<int, int> p) { return x().click(p.first, p.second); };

    ASSERT_TRUE(click(at(8 + 100, 24 + 13)));            // nameEdit
    ASSERT_TRUE(x().type("Tee f\u00FCr Anna"));
    ASSERT_TRUE(click(at(8 + 190, 70 + 120)));           // textEdit on the page "Text"
    ASSERT_TRUE(x().type("Gr\u00FCner Tee"));
    ASSERT_TRUE(x().key("Return"));
    ASSERT_TRUE(x().type("3 Minuten"));
    ASSERT_TRUE(click(at(408 + 8, 236 + 8)));            // timerCheck "Timer"
    // timeEdit: a click puts the cursor into the hours; Tab and back
    // selects them, and each full section moves on to the next.
    ASSERT_TRUE(click(at(423 + 9, 287 + 13)));
    ASSERT_TRUE(x().key("Tab shift+Tab"));
    ASSERT_TRUE(x().type(timeDigits));
    ASSERT_TRUE(click(at(399 + 73, 94 + 12)));           // addButton "Hinzufügen"

    const auto notes = x().waitForWindows(velnor.pid(), 2);
    ASSERT_EQ(notes.size(), 2u);
    const WindowId note = windowNamed(velnor.pid(), "Tee f\u00FCr Anna");
    ASSERT_NE(note, 0u) << "windows: " << windowNames(velnor.pid());
    const Rect place{0, 0, 505, 323};
    ASSERT_EQ(settledGeometry(note, place), place);

    // Before its time the clock stays as armed and nothing sounds.
    if (std::time(nullptr) + 2 < alarm) {
        EXPECT_GE(bluePixels(alarmIcon(place)), 10);
        EXPECT_EQ(redPixels(alarmIcon(place)), 0);
        EXPECT_FALSE(fs::exists(folder().soundCapture()));
    }
    EXPECT_TRUE(alarmShowsRed(place, Milliseconds((alarm - std::time(nullptr) + 15) * 1000)));
    EXPECT_GE(std::time(nullptr), alarm);
    const std::string sound = capturedSound(10s);
    EXPECT_GT(peakOfS16(sound), 1000) << sound.size() << " bytes captured";

    ASSERT_TRUE(click(at(399 + 73, 411 + 12)));          // quitButton "Beenden"
    WindowId question = 0;
    ASSERT_TRUE(waitUntil([&] { return (question = windowNamed(velnor.pid(), "Velnor 1.0")) != 0; }, 10s));
    ASSERT_TRUE(x().focus(question));
    ASSERT_TRUE(x().key("Return"));                      // "Ja" is the default answer
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));

    const std::string line = std::string("NAME=Tee f\xFCr Anna\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\t")
                             + "TEXT=Gr\xFCner Tee\b3 Minuten\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\t"
                             + "TARGETTIMER=TRUE," + dateTime + "\tIMAGETIMER=FALSE,|1\t"
                             + "X=0\tY=0\tWIDTH=505\tHEIGHT=323\r\n";
    EXPECT_EQ(readFile(folder().dataNotesFile()), line);
}

} // namespace
