// Notes stay where the user put them on the desktops people use: at every
// scale, with monitors missing and back, and while the window manager moves
// windows on its own. The notes file keeps logical pixels.
#include "harness/ScreenSetup.h"
#include "harness/VelnorRun.h"

#include <cmath>
#include <csignal>
#include <ostream>

namespace {

using namespace e2e;

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class PlacesRun : public VelnorRun
{
protected:
    void SetUp() override
    {
        VelnorRun::SetUp();
        if (IsSkipped())
            return;
        const auto missing = missingScreenTools();
        if (!missing.empty())
            GTEST_SKIP() << missing.front() << " is missing (x11-xserver-utils; bash scripts/install-deps)";
    }

    // Starts the program and waits for the windows of these notes.
    Process &startWithNotes(const std::vector<std::string> &names, const Environment &overrides = {})
    {
        Process &velnor = startVelnor(overrides);
        for (const std::string &name : names)
            EXPECT_NE(waitForWindowNamed(velnor.pid(), name), 0u) << name;
        return velnor;
    }

    Rect placeOf(pid_t pid, const std::string &name)
    {
        const WindowId window = waitForWindowNamed(pid, name, 5s);
        return window ? x().geometry(window).value_or(Rect{}) : Rect{};
    }

    // Waits until the note's window lies at `expected`; returns where it is.
    Rect settledPlace(pid_t pid, const std::string &name, const Rect &expected)
    {
        Rect last;
        waitUntil([&] { return (last = placeOf(pid, name)) == expected; }, 5s, 100ms);
        return last;
    }

    void endAndExpectFile(Process &velnor, const std::string &expected)
    {
        velnor.signal(SIGTERM);
        EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
        EXPECT_EQ(readFile(folder().notesFile()), expected);
    }
};

// The window of a note stored at `logical`, in the X server's device pixels.
Rect devicePlace(const Rect &logical, double factor)
{
    const auto scaled = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

struct ScaleCase
{
    const char *name;
    int xftDpi; // 0: left alone
    const char *scaleFactor; // QT_SCALE_FACTOR, or nullptr
    double factor;
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScaledPlaces : public PlacesRun, public testing::WithParamInterface<ScaleCase>
{
protected:
    // A HiDPI screen: 1280 x 800 logical pixels at 2x.
    ScaledPlaces() { sessionOptions = {2560, 1600, 1}; }
};

TEST_P(ScaledPlaces, UntouchedStartsKeepTheFileAndADragIsSavedInLogicalPixels)
{
    const ScaleCase &c = GetParam();
    if (c.xftDpi) {
        ASSERT_TRUE(setXftDpi(x(), c.xftDpi));
    }
    const Environment scale = c.scaleFactor ? Environment{{"QT_SCALE_FACTOR", c.scaleFactor}} : Environment{};
    const Rect first{120, 80, 329, 203}, second{700, 300, 409, 251}, third{400, 520, 329, 203};
    const std::string notes = noteLine("Eins", first.x, first.y) + "\r\n"
        + replaced(noteLine("Zwei", second.x, second.y), "WIDTH=329\tHEIGHT=203", "WIDTH=409\tHEIGHT=251") + "\r\n"
        + noteLine("Drei", third.x, third.y) + "\r\n";
    writeFile(folder().notesFile(), notes);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Process &velnor = startWithNotes({"Eins", "Zwei", "Drei"}, scale);
        for (const auto &[name, place] : {std::pair{"Eins", first}, {"Zwei", second}, {"Drei", third}}) {
            const Rect expected = devicePlace(place, c.factor);
            const Rect shown = settledPlace(velnor.pid(), name, expected);
            EXPECT_EQ(shown.x, expected.x) << name;
            EXPECT_EQ(shown.y, expected.y) << name;
            // Qt rounds a size to device pixels its own way.
            EXPECT_NEAR(shown.width, expected.width, 1) << name;
            EXPECT_NEAR(shown.height, expected.height, 1) << name;
        }
        endAndExpectFile(velnor, notes);
    }

    // "Notizen bearbeiten" from a note's menu centres the editor on the screen.
    Process &velnor = startWithNotes({"Eins", "Zwei", "Drei"}, scale);
    const Rect other = settledPlace(velnor.pid(), "Zwei", devicePlace(second, c.factor));
    ASSERT_TRUE(x().xdotool({"mousemove", std::to_string(other.x + other.width / 2),
                             std::to_string(other.y + other.height / 2), "click", "3"}));
    ASSERT_TRUE(waitUntil([&] { return x().visibleWindows(velnor.pid()).size() > 3; }, 10s)) << "no menu";
    ASSERT_TRUE(x().key("Down Return"));
    const WindowId editor = waitForWindowNamed(velnor.pid(), "Velnor");
    ASSERT_NE(editor, 0u);
    const int logicalWidth = static_cast<int>(std::lround(2560 / c.factor));
    const int logicalHeight = static_cast<int>(std::lround(1600 / c.factor));
    const Rect centred
        = devicePlace({(logicalWidth - 555) / 2, (logicalHeight - 498) / 2, 555, 498}, c.factor);
    Rect editorPlace;
    EXPECT_TRUE(waitUntil(
        [&] {
            editorPlace = x().geometry(editor).value_or(Rect{});
            return std::abs(editorPlace.x - centred.x) <= 2 && std::abs(editorPlace.y - centred.y) <= 2;
        },
        5s))
        << testing::PrintToString(editorPlace) << " instead of " << testing::PrintToString(centred);

    // A drag by 100 x 60 logical pixels, made in device pixels.
    const Rect shown = settledPlace(velnor.pid(), "Eins", devicePlace(first, c.factor));
    const int grabX = shown.x + static_cast<int>(60 * c.factor), grabY = shown.y + static_cast<int>(14 * c.factor);
    ASSERT_TRUE(x().drag(grabX, grabY, grabX + static_cast<int>(std::lround(100 * c.factor)),
        grabY + static_cast<int>(std::lround(60 * c.factor))));
    const std::string dragged = replaced(notes, "\tX=120\tY=80\t", "\tX=220\tY=140\t");
    EXPECT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == dragged; }, 10s, 200ms))
        << readFile(folder().notesFile());
    endAndExpectFile(velnor, dragged);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPlaces,
    testing::Values(ScaleCase{"xft_dpi_144", 144, nullptr, 1.5}, ScaleCase{"xft_dpi_192", 192, nullptr, 2.0},
        ScaleCase{"qt_scale_factor_1_25", 0, "1.25", 1.25}),
    [](const testing::TestParamInfo<ScaleCase> &row) { return std::string(row.param.name); });

// Two monitors side by side on one wide screen; the left one is the primary.
class MonitorPlaces : public PlacesRun
{
protected:
    MonitorPlaces() { sessionOptions = {2560, 800, 1}; }

    const Monitor left{"LINKS", {0, 0, 1280, 800}};
    const Monitor right{"RECHTS", {1280, 0, 1280, 800}};
};

TEST_F(MonitorPlaces, NotesOfAMissingMonitorAreCascadedOnThePrimaryAndComeBackWithIt)
{
    ASSERT_TRUE(setMonitors(x(), {left, right}));
    // Two notes on the right monitor, one on the left, one with its title bar above the screens.
    const Rect home{100, 100, 329, 203}, away1{1400, 100, 329, 203}, away2{1700, 300, 329, 203};
    const std::string notes = noteLine("Links", home.x, home.y) + "\r\n" + noteLine("Rechts", away1.x, away1.y) + "\r\n"
        + noteLine("Weiter", away2.x, away2.y) + "\r\n" + noteLine("Oben", 300, -20) + "\r\n";
    writeFile(folder().notesFile(), notes);
    const std::vector<std::string> names{"Links", "Rechts", "Weiter", "Oben"};
    // Rescued in the order of the file, down and right by 32 pixels each,
    // from the first place clear of the title bar of "Links".
    const auto cascaded = [](int i) { return Rect{128 + 32 * i, 128 + 32 * i, 329, 203}; };

    Process &both = startWithNotes(names);
    EXPECT_EQ(settledPlace(both.pid(), "Links", home), home);
    EXPECT_EQ(settledPlace(both.pid(), "Rechts", away1), away1);
    EXPECT_EQ(settledPlace(both.pid(), "Weiter", away2), away2);
    EXPECT_EQ(settledPlace(both.pid(), "Oben", cascaded(0)), cascaded(0));

    // Unplugged while the program runs: the notes come over, the file stays.
    ASSERT_TRUE(removeMonitor(x(), right.name));
    EXPECT_EQ(settledPlace(both.pid(), "Rechts", cascaded(0)), cascaded(0));
    EXPECT_EQ(settledPlace(both.pid(), "Weiter", cascaded(1)), cascaded(1));
    EXPECT_EQ(settledPlace(both.pid(), "Oben", cascaded(2)), cascaded(2));
    EXPECT_EQ(settledPlace(both.pid(), "Links", home), home);
    // Plugged in again: back where they were.
    ASSERT_TRUE(addMonitor(x(), right));
    EXPECT_EQ(settledPlace(both.pid(), "Rechts", away1), away1);
    EXPECT_EQ(settledPlace(both.pid(), "Weiter", away2), away2);
    endAndExpectFile(both, notes);

    // A start without the right monitor: cascaded, wholly on the primary.
    ASSERT_TRUE(removeMonitor(x(), right.name));
    Process &one = startWithNotes(names);
    EXPECT_EQ(settledPlace(one.pid(), "Rechts", cascaded(0)), cascaded(0));
    EXPECT_EQ(settledPlace(one.pid(), "Weiter", cascaded(1)), cascaded(1));
    EXPECT_EQ(settledPlace(one.pid(), "Oben", cascaded(2)), cascaded(2));
    EXPECT_EQ(settledPlace(one.pid(), "Links", home), home);
    if (const char *folderForDocs = std::getenv("VELNOR_E2E_SCREENSHOTS"))
        x().screenshot((std::filesystem::path(folderForDocs) / "rescued-notes.png").string(), left.area);
    endAndExpectFile(one, notes);

    // And with both again: every note at its place.
    ASSERT_TRUE(addMonitor(x(), right));
    Process &again = startWithNotes(names);
    EXPECT_EQ(settledPlace(again.pid(), "Rechts", away1), away1);
    EXPECT_EQ(settledPlace(again.pid(), "Weiter", away2), away2);
    endAndExpectFile(again, notes);
}

} // namespace
