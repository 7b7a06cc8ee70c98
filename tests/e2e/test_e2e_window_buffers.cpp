// Still note windows give their pixel buffers back; a part of a note that
// comes out from under another one is painted again, exactly as before.
#include "harness/VelnorRun.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace e2e;

class WindowBuffers : public VelnorRun
{
protected:
    // Shared memory of the process (Qt's window buffers are shared with the X server).
    static long sharedKilobytes(pid_t pid)
    {
        std::istringstream rollup(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
        for (std::string line; std::getline(rollup, line);)
            if (line.rfind("Pss_Shmem:", 0) == 0)
                return std::stol(line.substr(10));
        return -1;
    }
};

TEST_F(WindowBuffers, ACoveredPartIsPaintedAgainAfterTheBufferIsGone)
{
    // Below: yellow; on top and overlapping it: white.
    std::string lower = noteLine("Unten", 100, 100);
    std::string upper = noteLine("Oben", 250, 180);
    upper.replace(upper.find("MEMOCOLOR=0080FFFF"), 18, "MEMOCOLOR=FF000005");
    writeFile(folder().notesFile(), lower + "\r\n" + upper + "\r\n");
    Process &velnor = startVelnor();
    ASSERT_EQ(x().waitForWindows(velnor.pid(), 2).size(), 2u);
    const WindowId below = waitForWindowNamed(velnor.pid(), "Unten");
    const WindowId above = waitForWindowNamed(velnor.pid(), "Oben");
    ASSERT_NE(below, 0u);
    ASSERT_NE(above, 0u);

    ASSERT_TRUE(waitUntil([&] { return sharedKilobytes(velnor.pid()) == 0; }, 20s, 100ms))
        << sharedKilobytes(velnor.pid()) << " kB of window buffers still held";
    const Rect both {100, 100, 250 + 329 - 100, 180 + 203 - 100};
    const std::vector<Rgb> before = x().pixels(both);
    ASSERT_FALSE(before.empty());

    // Inside the lower note's text, under the upper one until it is raised.
    const Rect hidden {300, 230, 100, 50};
    const auto yellow = [&] {
        const std::vector<Rgb> pixels = x().pixels(hidden);
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](const Rgb &p) {
            return p.r == 0xFF && p.g == 0xFF && p.b == 0x80;
        });
    };
    EXPECT_FALSE(yellow());
    ASSERT_TRUE(x().focus(below));
    EXPECT_TRUE(waitUntil(yellow, 10s, 100ms)) << "the uncovered part was not painted";

    // Back on top, the upper note shows what it showed at the start.
    ASSERT_TRUE(waitUntil([&] { return sharedKilobytes(velnor.pid()) == 0; }, 20s, 100ms));
    ASSERT_TRUE(x().focus(above));
    EXPECT_TRUE(waitUntil([&] { return x().pixels(both) == before; }, 10s, 100ms))
        << "the notes do not look as they did before";
}

} // namespace
