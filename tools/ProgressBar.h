#pragma once
// A one-line progress bar on standard error: frames done, frames per second
// and the time left. It draws nothing unless it is enabled (vexa-picture
// enables it only when standard error is a terminal).
#include <chrono>
#include <cstdio>
#include <string>

class ProgressBar {
public:
    ProgressBar(long total, bool enabled, std::FILE* out = stderr);
    // Redraws at most ten times a second, and always for the last frame.
    void update(long done);
    // Ends the line (when anything was drawn).
    void finish();

    // The bar's text for `done` frames after `seconds`; also used by tests.
    static std::string line(long done, long total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    long total_;
    bool enabled_;
    std::FILE* out_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};
