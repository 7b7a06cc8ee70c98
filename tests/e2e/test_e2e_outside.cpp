// The notes file changed by someone else while Velnor runs, and what a
// killed save leaves behind.
#include "harness/VelnorRun.h"

#include <chrono>
#include <csignal>
#include <filesystem>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

class OutsideChange : public VelnorRun
{
protected:
    Process &startWith(const std::string &lines)
    {
        writeFile(folder().notesFile(), lines);
        Process &velnor = startVelnor();
        EXPECT_NE(waitForWindowNamed(velnor.pid(), "eins"), 0u);
        return velnor;
    }

    std::vector<fs::path> conflictCopies()
    {
        std::vector<fs::path> found;
        for (const auto &entry : fs::directory_iterator(folder().dir()))
            if (entry.path().filename().string().rfind("Notes.nts.konflikt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(OutsideChange, ALineAppendedToTheFileAppearsAsANote)
{
    const std::string first = noteLine("eins", 40, 40) + "\r\n";
    Process &velnor = startWith(first);
    writeFile(folder().notesFile(), first + noteLine("zwei", 500, 40) + "\r\n");
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "zwei"), 0u) << "the appended note did not appear";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    const std::string written = readFile(folder().notesFile());
    EXPECT_NE(written.find("NAME=zwei\t"), std::string::npos) << written;
    EXPECT_TRUE(conflictCopies().empty());
}

TEST_F(OutsideChange, AHandEditWhileAMoveWaitsToBeSavedKeepsBothVersions)
{
    const std::string first = noteLine("eins", 40, 40) + "\r\n";
    Process &velnor = startWith(first);
    const WindowId note = waitForWindowNamed(velnor.pid(), "eins");
    ASSERT_TRUE(waitUntil([&] { return x().geometry(note).has_value() && x().geometry(note)->x == 40; }, 10s, 100ms));
    // Moved by its title bar: the save waits about two seconds.
    ASSERT_TRUE(x().drag(40 + 60, 40 + 14, 40 + 60 + 200, 40 + 14 + 100));
    const std::string edited = first + noteLine("von Hand", 600, 300) + "\r\n";
    writeFile(folder().notesFile(), edited);

    // One message says where the other version went.
    EXPECT_TRUE(answerBox(velnor.pid()));
    ASSERT_TRUE(waitUntil([&] { return conflictCopies().size() == 1; }, 30s, 200ms));
    EXPECT_EQ(readFile(conflictCopies().front()), edited);
    EXPECT_TRUE(waitUntil(
        [&] { return readFile(folder().notesFile()).find("\tX=240\tY=140\t") != std::string::npos; }, 30s, 200ms))
        << readFile(folder().notesFile());
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
}

TEST_F(OutsideChange, AKilledSavesTemporaryFileIsGoneAfterTheNextStart)
{
    const fs::path leftover = folder().dir() / ".Notes.nts.Ab12Cd";
    const fs::path foreign = folder().dir() / ".Notes.nts.keep-this-one";
    writeFile(leftover, "NAME=halb");
    writeFile(foreign, "not ours");
    // Older than any save that could still be running.
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    fs::last_write_time(foreign, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    Process &velnor = startWith(noteLine("eins", 40, 40) + "\r\n");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(foreign));
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
}

} // namespace
