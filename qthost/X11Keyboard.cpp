#include "X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace x11 {

bool lockIndicatorOn(_XDisplay* display, LockKey key) {
    if (!display) return false;
    const char* name = key == LockKey::Caps ? "Caps Lock" : key == LockKey::Num ? "Num Lock" : "Scroll Lock";
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return on != False;
    // Servers without named indicators: the conventional bit order.
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return false;
    const unsigned bit = key == LockKey::Caps ? 0U : key == LockKey::Num ? 1U : 2U;
    return (state >> bit) & 1U;
}

std::uint32_t unshiftedKeysym(_XDisplay* display, std::uint32_t keycode) {
    if (!display || keycode < 8 || keycode > 255) return 0;
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
    return sym == NoSymbol ? 0 : static_cast<std::uint32_t>(sym);
}

bool canOpenDisplay(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace x11
