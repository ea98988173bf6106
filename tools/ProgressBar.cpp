/*
 * Formats progress as one line of text and redraws it in place. update decides whether a redraw is
 * due, measures the time since construction and has line build the text; finish ends the line.
 * They share drawn_: update sets it, and finish acts only when it is set, then clears it.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cmath>

ProgressBar::ProgressBar(long total, bool enabled, std::FILE* out) : total_(total), enabled_(enabled), out_(out) {}

std::string ProgressBar::line(long done, long total, double seconds) {
    constexpr int kWidth = 30;
    // A total of zero or less counts as complete, which also avoids dividing by zero. 15 of 60
    // frames gives 0.25, and 0.25 * 30 truncates to 7 filled cells.
    const double part = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(part * kWidth);
    const double fps = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    char text[160];
    if (fps > 0) {
        // With 100 of 400 frames done in 10 seconds the rate is 10 fps, so the other 300 need 30
        // seconds, shown as 0:30.
        const long left = std::lround(static_cast<double>(total - done) / fps);
        std::snprintf(text, sizeof text, "[%s%s] %ld/%ld frames  %.1f fps  %ld:%02ld left",
                      std::string(static_cast<std::size_t>(filled), '#').c_str(),
                      std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total, fps, left / 60,
                      left % 60);
    } else {
        std::snprintf(text, sizeof text, "[%s%s] %ld/%ld frames",
                      std::string(static_cast<std::size_t>(filled), '#').c_str(),
                      std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total);
    }
    return text;
}

void ProgressBar::update(long done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The first draw is exempt from the limit too, so even a short run shows a bar.
    if (drawn_ && done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // \r and the erase-to-end-of-line keep it on one line however it shrinks.
    std::fprintf(out_, "\r%s\033[K", line(done, total_, seconds).c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}
