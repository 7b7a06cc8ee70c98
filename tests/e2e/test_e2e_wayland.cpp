// Velnor in a GNOME-like Wayland session (mutter, headless): through
// Xwayland, which it picks by itself, and natively on Wayland, where the
// compositor places windows and never says where. Either way an untouched
// start leaves the notes file as it was.
#include "harness/MutterSession.h"
#include "harness/VelnorFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

using namespace e2e;

// Compared byte for byte after exit, so an untouched run must not rewrite any field or the CRLF
// endings.
const std::string kNotes
    = "NAME=Eins\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\tVIEW=0\tTEXT=Text\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\t"
      "TARGETTIMER=FALSE,01.03.2030 09:15:00\tIMAGETIMER=FALSE,|1\tX=120\tY=80\tWIDTH=329\tHEIGHT=203\r\n"
      "NAME=Zwei\tCOLOR=0000D7FF\tMEMOCOLOR=0080FFFF\tVIEW=0\tTEXT=Zweite\tTABLE=8349,1,1,\tIMAGE=\tCHECK=TRUE\t"
      "TARGETTIMER=FALSE,01.03.2030 09:15:00\tIMAGETIMER=FALSE,|1\tX=700\tY=300\tWIDTH=409\tHEIGHT=251\r\n";

// Counts matches that do not overlap, because the search resumes after each match: count("aaaa",
// "aa") is 2.
std::size_t count(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// name is the suffix of the instantiated test name, and nativeWayland picks the platform.
struct SessionCase
{
    const char *name;
    bool nativeWayland;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const SessionCase &c, std::ostream *os)
{
    *os << c.name;
}

class MutterE2E : public testing::TestWithParam<SessionCase>
{
protected:
    void SetUp() override
    {
        const auto missing = MutterSession::missingTools();
        if (!missing.empty())
            GTEST_SKIP() << missing.front() << " is missing (mutter, xwayland; bash scripts/install-deps)";
        // A MutterSession that throws while starting skips the test. FFolder then stays null, and
        // TearDown checks for that.
        try {
            FSession = std::make_unique<MutterSession>();
        } catch (const std::exception &error) {
            GTEST_SKIP() << "mutter cannot run here: " << error.what();
        }
        FFolder = std::make_unique<VelnorFolder>(VELNOR_BINARY);
    }

    void TearDown() override
    {
        // Logs are cut to their first few thousand characters so a failure stays readable.
        if (HasFailure() && FFolder)
            std::cerr << "--- velnor's output ---\n"
                      << readFile(FFolder->log()).substr(0, 6000) << "--- mutter ---\n"
                      << FSession->log().substr(0, 4000) << "--- end ---\n";
    }

    std::unique_ptr<MutterSession> FSession;
    std::unique_ptr<VelnorFolder> FFolder;
};

TEST_P(MutterE2E, AnUntouchedStartLeavesTheFileAsItWas)
{
    const bool wayland = GetParam().nativeWayland;
    writeFile(FFolder->notesFile(), kNotes);
    // Natively the compositor shows nothing to an outside tool; the
    // program's Wayland requests in its log say when both notes have
    // their first frame.
    Process velnor = wayland ? FFolder->start(FSession->waylandDisplay(),
                                              {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DEBUG", "1"}})
                             : FFolder->start(FSession->bothDisplays(), {{"QT_QPA_PLATFORM", ""}});
    // On Xwayland, two visible X windows mean both notes are up. Natively, WAYLAND_DEBUG makes the
    // client log its requests, which go to the log. Both titles must be set and at least two
    // buffers attached.
    const auto shown = [&] {
        if (!wayland)
            return FSession->visibleXWindows(velnor.pid()).size() >= 2;
        const std::string log = readFile(FFolder->log());
        return log.find("set_title(\"Eins\")") != std::string::npos
               && log.find("set_title(\"Zwei\")") != std::string::npos && count(log, ".attach(wl_buffer@") >= 2;
    };
    if (!waitUntil(shown, 30s, 100ms)) {
        const std::string log = readFile(FFolder->log());
        // A missing Wayland plugin is a missing package, so the test is skipped; any other timeout
        // fails it.
        if (wayland && log.find("Could not find the Qt platform plugin") != std::string::npos)
            GTEST_SKIP() << "Qt's Wayland platform plugin is missing (qt6-wayland; bash scripts/install-deps)";
        FAIL() << "the notes did not show";
    }
    velnor.signal(SIGTERM);
    const std::optional<int> status = velnor.waitForExit(10s);
    // The program must exit 0 within 10 s of SIGTERM; a timeout leaves status empty.
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(readFile(FFolder->notesFile()), kNotes);
}

// One run per session kind. The lambda names each test after SessionCase::name.
INSTANTIATE_TEST_SUITE_P(Sessions, MutterE2E,
                         testing::Values(SessionCase{"xwayland_chosen_by_itself", false},
                                         SessionCase{"native_wayland", true}),
                         [](const testing::TestParamInfo<SessionCase> &row) { return std::string(row.param.name); });

} // namespace
