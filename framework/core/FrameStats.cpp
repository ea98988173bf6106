/*
 * Collects tick and screen-update times into windows of about a second and writes one line for
 * each window that closes on time. Ticks drive it: tickDoneAt first closes a window that is due
 * and then counts itself, so the tick that sets off a line belongs to the next window. A screen
 * update only adds its sample to the window that is open.
 */
#include "FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<FrameStats> g_stats;

bool environmentAsksForStats() {
    const char* value = std::getenv("VEXA_FRAME_STATS");
    // Unset, empty and exactly "0" mean off; anything else, even "00", means on.
    return value && *value && std::strcmp(value, "0") != 0;
}
}  // namespace

FrameStats& FrameStats::instance() {
    if (!g_stats) {
        g_stats = std::make_unique<FrameStats>();
        g_stats->enabled_ = environmentAsksForStats();
    }
    return *g_stats;
}

void FrameStats::enableForTest(std::function<void(const std::string&)> sink) {
    enabled_ = true;
    sink_ = std::move(sink);
    windowStart_ = {};
}

double FrameStats::Samples::median() {
    if (count == 0) return 0;
    // Puts only the middle element in its place, reordering the samples, whose order carries no
    // meaning. An even count gives the upper middle value: 1, 2, 3, 4 gives 3.
    std::nth_element(ms.begin(), ms.begin() + count / 2, ms.begin() + count);
    return ms[count / 2];
}

double FrameStats::Samples::worst() const { return count == 0 ? 0 : *std::max_element(ms.begin(), ms.begin() + count); }

void FrameStats::tickDoneAt(Clock::time_point now, Clock::duration spent) {
    if (!enabled_) return;
    reportIfDue(now);
    ++ticks_;
    tickMs_.add(std::chrono::duration<double, std::milli>(spent).count());
}

void FrameStats::screenUpdateDone(Clock::duration spent) {
    if (!enabled_) return;
    screenMs_.add(std::chrono::duration<double, std::milli>(spent).count());
}

void FrameStats::reportIfDue(Clock::time_point now) {
    // The epoch value marks that no window is open yet; the first tick opens one.
    if (windowStart_ == Clock::time_point{}) windowStart_ = now;
    if (now - windowStart_ < std::chrono::seconds(1)) return;
    // A pause longer than a second (the animation stopped) starts a new second.
    if (ticks_ > 0 && now - windowStart_ < std::chrono::milliseconds(1100)) {
        char line[256];
        const std::string what = describe_ ? describe_() : std::string();
        std::snprintf(line, sizeof line,
                      "vexa: frame stats: %s ticks=%u tick median=%.2fms worst=%.2fms screen update median=%.2fms "
                      "worst=%.2fms",
                      what.c_str(), ticks_, tickMs_.median(), tickMs_.worst(), screenMs_.median(), screenMs_.worst());
        if (sink_) {
            sink_(line);
        } else {
            std::fprintf(stderr, "%s\n", line);
        }
    }
    windowStart_ = now;
    ticks_ = 0;
    tickMs_.count = 0;
    screenMs_.count = 0;
}
