#pragma once
// A private X server (Xvfb) for one test, and what a test does on it: find a
// program's windows, read their pixels, press keys and click.
#include "WindowImage.h"

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// X's own types, without its header's macros (which clash with the test framework's names).
struct _XDisplay;
using Window = unsigned long;

class XSession {
public:
    // Starts Xvfb on a free display with one screen of `screen` (WxHxDEPTH);
    // check ok() afterwards.
    explicit XSession(const std::string& screen = "1920x1200x24");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& displayName() const { return name_; }

    // Top-level, viewable windows whose _NET_WM_PID is `pid`.
    std::vector<Window> windowsOf(pid_t pid);
    std::string windowTitle(Window w);
    // The sizes of the pictures in the window's icon (_NET_WM_ICON), as
    // "32x32", in the order the window gives them.
    std::vector<std::string> iconSizes(Window w);
    WindowImage grab(Window w);
    bool focus(Window w);
    // No window has the keyboard: keys still work the lock keys, but reach nobody.
    void unfocus();
    // `keysym` with the given modifier keysyms held (XK_Control_L, XK_Shift_L, ...).
    void key(unsigned long keysym, std::vector<unsigned long> modifiers = {});
    // Presses `keysym` and keeps it down (the server repeats it as a held
    // key) until release().
    void hold(unsigned long keysym);
    void release(unsigned long keysym);
    // Moves the pointer to (x, y) inside window w without pressing a button.
    void pointTo(Window w, int x, int y);
    // Left click at (x, y) inside window w; double = two clicks in quick succession.
    void click(Window w, int x, int y, bool doubleClick = false);
    void sync();
    // Puts a plain window of our own over the rectangle (x, y, width, height)
    // of window w, and takes it away again: what the window system then
    // sends w is an expose of that part.
    Window cover(Window w, int x, int y, int width, int height);
    void uncover(Window cover);

    // The screen's root window, and the windows directly on it.
    Window root();
    std::vector<Window> topLevelWindows();
    // A plain black window of our own at (x, y), shown, as a screensaver
    // makes one for its display mode.
    Window createWindow(int x, int y, int width, int height);
    void resizeWindow(Window w, int width, int height);
    void destroyWindow(Window w);

    // Polls `condition` until it holds or `timeout` passes.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

private:
    pid_t server_ = -1;
    std::string name_;
    _XDisplay* display_ = nullptr;
};
