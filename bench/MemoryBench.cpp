// Resident memory over a long animation at the top dimension: 100,000 ticks
// of the 14-cube, and how much the resident set grows after the first 1,000
// (it should not: a tick allocates nothing). Reported, not asserted; run with
// --benchmark_filter=BM_TickMemory.
#include "vexaView.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kTicks = 100000;
constexpr int kWarmTicks = 1000;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct AnimatedView : CVexaView {
    AnimatedView() {
        CreateOffscreen(kSceneWidth, kSceneHeight);
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> angle(-0.025, 0.025);
        for (double& a : planeAngles)
            a = angle(random);
        BuildCube(kMaxDimension);
        stepsLeft = kTicks;
    }
};

void BM_TickMemory(benchmark::State& state) {
    for (auto _ : state) {
        AnimatedView view;
        for (int tick = 0; tick < kWarmTicks; ++tick)
            view.OnTimer(CVexaView::kTimerId);
        const double warm = ResidentMegabytes();
        double highest = warm;
        for (int tick = kWarmTicks; tick < kTicks; ++tick) {
            view.OnTimer(CVexaView::kTimerId);
            if (tick % 1000 == 0) highest = std::max(highest, ResidentMegabytes());
        }
        const double end = ResidentMegabytes();
        state.counters["rss_after_1000_MB"] = warm;
        state.counters["rss_highest_MB"] = std::max(highest, end);
        state.counters["rss_end_MB"] = end;
        state.counters["growth_after_1000_KB"] = (std::max(highest, end) - warm) * 1024.0;
        state.counters["steps_left"] = view.stepsLeft;
    }
}
BENCHMARK(BM_TickMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace
