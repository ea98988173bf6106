/*
 * Keeps a copy of the X server's indicator bits, so that asking for a key is a mask test with no
 * round trip. The constructor finds each key's bit, subscribes to changes and reads the starting
 * state; readEvents() then updates the copy whenever the descriptor becomes readable.
 */
#include "X11LockIndicators.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

constexpr std::array<const char*, 3> kIndicatorNames{"Caps Lock", "Num Lock", "Scroll Lock"};

}  // namespace

X11LockIndicators::X11LockIndicators(const std::string& displayName) {
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display* display = XkbOpenDisplay(displayName.c_str(), &eventBase_, &error, &major, &minor, &reason);
    if (!display) return;
    for (std::size_t i = 0; i < kIndicatorNames.size(); ++i) {
        // True means the atom is only looked up, not created; None therefore says that nobody on
        // this server has used the name.
        const Atom atom = XInternAtom(display, kIndicatorNames[i], True);
        int index = -1;
        if (atom != None && XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) && index >= 0) {
            masks_[i] = 1U << index;
        } else {
            // Servers without named indicators: the conventional order.
            masks_[i] = 1U << i;
        }
    }
    // Events are selected before the state is read, so a change between the two requests still
    // arrives as an event.
    if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                               XkbAllIndicatorsMask)
        || XkbGetIndicatorState(display, XkbUseCoreKbd, &state_) != Success) {
        // display_ is not set yet, so the destructor would not close this connection.
        XCloseDisplay(display);
        return;
    }
    display_ = display;
    // The replies above may have brought events along; take them now, as
    // the descriptor will not signal them again.
    readEvents();
}

X11LockIndicators::~X11LockIndicators() {
    if (display_) XCloseDisplay(display_);
}

int X11LockIndicators::fileDescriptor() const { return display_ ? ConnectionNumber(display_) : -1; }

bool X11LockIndicators::on(Key key) const { return (state_ & masks_[static_cast<std::size_t>(key)]) != 0; }

bool X11LockIndicators::readEvents() {
    if (!display_) return false;
    const unsigned ours = masks_[0] | masks_[1] | masks_[2];
    // Only the net change counts: a lock switched on and off again within one batch of events
    // gives false.
    const unsigned before = state_ & ours;
    while (XPending(display_) > 0) {
        XkbEvent event;
        XNextEvent(display_, &event.core);
        if (event.type == eventBase_ + XkbEventCode && event.any.xkb_type == XkbIndicatorStateNotify)
            state_ = event.indicators.state;
    }
    return (state_ & ours) != before;
}
