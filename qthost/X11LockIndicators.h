#pragma once
// The keyboard's lock indicators (Caps, Num and Scroll Lock) as the X server
// shows them: read once when connected, then kept from the server's indicator
// events on a connection of its own, so nobody has to ask again. Kept apart
// from the Qt code because X11's headers define macros that clash with Qt's.
#include <array>
#include <string>

struct _XDisplay;

class X11LockIndicators {
public:
    enum class Key { Caps, Num, Scroll };

    // Connects to the X server named `displayName` and asks for its indicator
    // events; ok() is false when the server or its keyboard extension cannot
    // be reached.
    explicit X11LockIndicators(const std::string& displayName);
    ~X11LockIndicators();
    X11LockIndicators(const X11LockIndicators&) = delete;
    X11LockIndicators& operator=(const X11LockIndicators&) = delete;

    bool ok() const { return display_ != nullptr; }
    // The connection's file descriptor, readable when events arrive; -1 without one.
    int fileDescriptor() const;
    // Whether the key's indicator is lit, as of the last event read.
    bool on(Key key) const;
    // Reads every event that has arrived; true when one of the three
    // indicators changed.
    bool readEvents();

private:
    _XDisplay* display_ = nullptr;
    int eventBase_ = 0;
    std::array<unsigned, 3> masks_{};  // the indicator state bit of each key
    unsigned state_ = 0;
};
