/*
 * Shows a frame source in an X window it did not make, until a signal, the window's end or an
 * error stops it. The loop in run takes in X events, draws a step when one is due and otherwise
 * sleeps on the X connection. The helpers return an optional exit status: empty means carry on,
 * and a value, 0 included, is what run returns at once. X errors come back late, so they gather in
 * the trap until checkErrors judges them. The loop uses the display, trap and picture unchecked,
 * so open must succeed first.
 */
#include "ScreensaverHost.h"

#include "PlacedCopy.h"
#include "WindowChoice.h"
#include "XErrorTrap.h"
#include "XImageBuffer.h"
#include "core/FrameStats.h"

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t g_stop = 0;
// For the one message Xlib leaves no other way to give.
const char* g_programName = "vexa";

void onStopSignal(int) { g_stop = 1; }

[[noreturn]] int OnConnectionLost(Display*) {
    // Xlib ends the program once this returns; say why in one line instead.
    std::fprintf(stderr, "%s: lost the connection to the X display\n", g_programName);
    // Leaves without running destructors or exit handlers, which could call Xlib on the dead
    // connection.
    std::_Exit(1);
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the signal ends the wait for the next step at once.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A server that went away shows as a lost connection, not as a silent death.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

}  // namespace

// g_programName borrows the text of name_, so it is good only while this host lives.
ScreensaverHost::ScreensaverHost(std::string programName) : name_(std::move(programName)) {
    g_programName = name_.c_str();
}

// The picture and the GC are released through the display, so they go before it closes. The trap
// goes last: XCloseDisplay still syncs, and an error about a window already gone would otherwise
// reach Xlib's default handler and end the program.
ScreensaverHost::~ScreensaverHost() {
    picture_.reset();
    if (gc_) XFreeGC(display_, gc_);
    if (display_) XCloseDisplay(display_);
    errors_.reset();
}

int ScreensaverHost::fail(int status, const std::string& why) const {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), why.c_str());
    return status;
}

int ScreensaverHost::run(FrameSource& source, bool root, const std::optional<std::string>& windowId) {
    source_ = &source;
    WindowChoice choice;
    const Outcome chosen = WindowChoice::choose(
        root, windowId, [](const char* name) -> const char* { return std::getenv(name); }, choice);
    if (!chosen) return fail(2, chosen.why());
    catchStopSignals();
    if (const auto status = open(choice)) return *status;

    FrameStats& stats = FrameStats::instance();
    if (stats.enabled()) stats.setDescription([this] { return source_->describe(); });
    const Clock::duration period = source.period();
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    while (!g_stop) {
        if (const auto status = handleEvents()) return *status;
        const Clock::time_point now = Clock::now();
        // With a period of 40 ms and next at 100 ms, a step at 110 moves next to 140 and keeps the
        // beat; one at 145 is a whole period late and moves it to 185, so missed steps are
        // dropped, not run in a burst.
        if (now >= next) {
            if (const auto status = step(now - start)) return *status;
            // A late step is not made up for.
            next = now - next >= period ? now + period : next + period;
            // Goes back through handleEvents before sleeping: the sync in step may have moved
            // events from the socket into Xlib's queue, where ppoll cannot see them.
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count();
        const timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        // The result does not matter: after a timeout, X traffic or a signal, the top of the loop
        // finds out what is due.
        ppoll(&connection, 1, &timeout, nullptr);
    }
    return 0;
}

std::optional<int> ScreensaverHost::open(const WindowChoice& choice) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        const char* name = std::getenv("DISPLAY");
        return fail(2, std::string("cannot open the X display ") + (name ? name : ""));
    }
    XSetIOErrorHandler(OnConnectionLost);
    // In place before the first request that names the window: a wrong id is answered with
    // BadWindow, which would otherwise end the program.
    errors_ = std::make_unique<XErrorTrap>(display_);
    window_ = choice.rootWindow ? DefaultRootWindow(display_) : choice.id;
    windowName_ = choice.rootWindow ? "the root window" : "window " + hex(choice.id) + " (" + choice.source + ")";
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display_, window_, &attributes);
    errors_->sync();
    if (!found)
        return fail(2, "there is no " + windowName_ + " on the X display " + std::string(DisplayString(display_)));
    if (attributes.c_class == InputOnly) return fail(2, windowName_ + " is input-only: it has no pixels to draw in");
    if (attributes.visual->c_class != TrueColor)
        return fail(1, "cannot draw in " + windowName_ + ": its visual is not TrueColor");
    // Other clients may watch the same window: these events are not exclusive.
    XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    // Catches a window destroyed since the lookup above, which ends the run with 0 instead of a
    // message.
    if (const auto status = checkErrors()) return status;
    return fit(attributes.width, attributes.height);
}

// A failure leaves picture_ empty, so both failure paths return a status: handleEvents and step
// would dereference a null picture.
std::optional<int> ScreensaverHost::fit(int width, int height) {
    picture_.reset();
    if (const Outcome made = XImageBuffer::create(display_, window_, width, height, *errors_, picture_); !made) {
        // A window that has gone since is the end, not a failure.
        if (const auto status = checkErrors()) return status;
        return fail(1, "cannot draw in " + windowName_ + ": " + made.why());
    }
    placement_ = source_->fitTo(width, height);
    showAll_ = true;
    return std::nullopt;
}

std::optional<int> ScreensaverHost::handleEvents() {
    // Starting from the present size means that a window which merely moved, or sent no
    // ConfigureNotify, keeps its picture.
    int width = picture_->width(), height = picture_->height();
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == window_) return 0;
        if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
            // Only the last of a run of sizes matters.
            width = event.xconfigure.width;
            height = event.xconfigure.height;
        }
        if (event.type == Expose) showAll_ = true;
    }
    if (width != picture_->width() || height != picture_->height()) return fit(width, height);
    return std::nullopt;
}

std::optional<int> ScreensaverHost::step(Clock::duration elapsed) {
    FrameStats& stats = FrameStats::instance();
    stats.tickStarted();
    const Clock::time_point started = Clock::now();
    const PixelRect changed = source_->step(elapsed);
    const PixelView scene = source_->surface().view();
    const PixelView window = picture_->pixels();
    PixelRect shown;
    if (showAll_) {
        CopyPlaced(scene, scene.bounds(), placement_, window);
        // Sends the whole window, not the rectangle CopyPlaced returns, so that the black border
        // around the picture is repainted too.
        shown = window.bounds();
        showAll_ = false;
    } else {
        shown = CopyPlaced(scene, changed, placement_, window);
    }
    const Clock::time_point drawn = Clock::now();
    picture_->put(window_, gc_, shown);
    // Waiting for the server's answer keeps the next step from changing
    // pixels it still reads, and brings back any error at once.
    const auto status = checkErrors();
    stats.framePresented();
    stats.screenUpdateDone(Clock::now() - drawn);
    stats.tickDone(Clock::now() - started);
    return status;
}

std::optional<int> ScreensaverHost::checkErrors() {
    // The oldest error decides, since both branches return. Later ones go unreported: sync has
    // already taken them out of the trap.
    for (const XErrorTrap::Error& error : errors_->sync()) {
        // The screensaver destroys its window to end the display mode.
        if ((error.code == BadWindow || error.code == BadDrawable) && error.resource == window_) return 0;
        return fail(1, "the X server refused to draw in " + windowName_ + ": " + errors_->describe(error));
    }
    return std::nullopt;
}
