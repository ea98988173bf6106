#pragma once
// The screensaver display mode's host: shows a FrameSource in an X window that
// something else made (an X screensaver's window, or the root window), one
// step per period, until SIGTERM, SIGINT or SIGHUP arrives or the window is
// destroyed. It follows the window's size and repaints what is uncovered;
// it reads no input and writes no settings.
// X's headers stay out of this one: their macros (None, Status, Bool) clash
// with the names of the program that includes it.
#include "core/FrameSource.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class WindowChoice;
class XErrorTrap;
class XImageBuffer;
struct _XDisplay;
struct _XGC;

class ScreensaverHost {
public:
    // `programName` starts every message ("vexa: ...").
    explicit ScreensaverHost(std::string programName);
    ~ScreensaverHost();
    ScreensaverHost(const ScreensaverHost&) = delete;
    ScreensaverHost& operator=(const ScreensaverHost&) = delete;

    // Runs the display mode in the window `root` and `windowId` choose (see
    // WindowChoice) and returns the exit status: 0 when a signal or the
    // window's destruction ended it; 2, after one line on standard error,
    // when there is no such window or no X display (none at all, or a
    // Wayland session asked for the root window); 1 when drawing failed.
    int run(FrameSource& source, bool root, const std::optional<std::string>& windowId);

private:
    using Clock = std::chrono::steady_clock;

    int fail(int status, const std::string& why) const;
    // Opens the display and finds the window; an exit status when it cannot
    // go on (0: the window went away meanwhile).
    std::optional<int> open(const WindowChoice& choice);
    // A new picture for a window of width x height; an exit status when
    // there cannot be one.
    std::optional<int> fit(int width, int height);
    // Handles the events that have arrived; an exit status when it must end
    // (0: the window is gone).
    std::optional<int> handleEvents();
    // One step of the source, shown; an exit status when it must end.
    std::optional<int> step(Clock::duration elapsed);
    // What the errors since the last check mean: nothing when there were
    // none, 0 when the window has gone, 1 (after a message) otherwise.
    std::optional<int> checkErrors();

    std::string name_;
    FrameSource* source_ = nullptr;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<XErrorTrap> errors_;
    unsigned long window_ = 0;
    std::string windowName_;
    _XGC* gc_ = nullptr;
    std::unique_ptr<XImageBuffer> picture_;
    FrameSource::Placement placement_;
    bool showAll_ = true;  // the whole picture is due, not only what changed
};
