#pragma once
// Frame timing a user can switch on with VEXA_FRAME_STATS=1: once a second
// while ticks arrive, one line on standard error with the ticks of that
// second, the median and worst time inside a tick and the time the screen
// updates took. When off, every call returns at once.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    static FrameStats& instance();
    bool enabled() const { return enabled_; }
    // What the line says about the scene, e.g. "dim=14".
    void setDescription(std::function<std::string()> describe) { describe_ = std::move(describe); }

    // A tick counts only when it showed something: an idle timer is no frame.
    void tickStarted() { drewInTick_ = false; }
    void framePresented() { drewInTick_ = true; }
    void tickDone(Clock::duration spent) {
        if (drewInTick_) tickDoneAt(Clock::now(), spent);
    }
    // The same, with the time the tick ended given.
    void tickDoneAt(Clock::time_point now, Clock::duration spent);
    void screenUpdateDone(Clock::duration spent);

    // For tests: turn on without the environment and send lines elsewhere.
    void enableForTest(std::function<void(const std::string&)> sink);

private:
    static constexpr std::size_t kCapacity = 1024;
    struct Samples {
        std::array<double, kCapacity> ms{};
        std::size_t count = 0;
        void add(double v) {
            if (count < kCapacity) ms[count++] = v;
        }
        double median();
        double worst() const;
    };
    void reportIfDue(Clock::time_point now);

    bool enabled_ = false;
    bool drewInTick_ = false;
    std::function<std::string()> describe_;
    std::function<void(const std::string&)> sink_;
    Clock::time_point windowStart_{};
    std::uint32_t ticks_ = 0;
    Samples tickMs_;
    Samples screenMs_;
};
