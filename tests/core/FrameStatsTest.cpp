// The frame statistics line: one per second of ticks, with their count,
// median and worst, and nothing at all when switched off.
#include "core/FrameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(FrameStats, OneLinePerSecondWithMedianAndWorst) {
    FrameStats stats;
    std::vector<std::string> lines;
    stats.enableForTest([&](const std::string& line) { lines.push_back(line); });
    stats.setDescription([] { return std::string("dim=14"); });
    const auto start = FrameStats::Clock::time_point{} + 1h;
    // 100 ticks in the first second: 99 of 2 ms and one of 9 ms.
    for (int i = 0; i < 100; ++i) {
        stats.tickDoneAt(start + i * 10ms, i == 50 ? 9ms : 2ms);
        stats.screenUpdateDone(1ms);
    }
    EXPECT_TRUE(lines.empty());
    stats.tickDoneAt(start + 1000ms, 2ms);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dim=14 ticks=100 tick median=2.00ms worst=9.00ms"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("screen update median=1.00ms worst=1.00ms"), std::string::npos) << lines[0];
    // After a long pause the stale second is dropped, not reported as slow.
    stats.tickDoneAt(start + 10s, 2ms);
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
