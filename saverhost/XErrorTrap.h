#pragma once
// Keeps the X protocol errors that come back while it lives, instead of
// Xlib's default of printing them and ending the program: a window that goes
// away under a display mode is how the screensaver stops it, not a crash.
#include <X11/Xlib.h>

#include <string>
#include <vector>

class XErrorTrap {
public:
    struct Error {
        int code = 0;                // BadWindow, BadDrawable, ...
        int request = 0;             // the major opcode of the request that failed
        unsigned long resource = 0;  // the id the request named
    };

    // One trap at a time: it replaces Xlib's error handler until destroyed.
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Sends everything asked so far, waits for the server's answers and hands
    // over the errors that came back since the last call, oldest first.
    std::vector<Error> sync();
    // "BadAlloc (insufficient resources for operation)", for messages.
    std::string describe(const Error& error) const;

private:
    static int onError(Display* display, XErrorEvent* event);

    Display* display_;
    XErrorHandler previous_;
    std::vector<Error> errors_;
};
