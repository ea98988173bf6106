/*
 * Wraps single Xlib calls so that a missing display or symbol comes back as a plain value.
 */
#include "X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace x11 {

std::uint32_t unshiftedKeysym(_XDisplay* display, std::uint32_t keycode) {
    // X keycodes span 8 to 255, and KeyCode is one byte: without this check 264 would be looked up
    // as 8.
    if (!display || keycode < 8 || keycode > 255) return 0;
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
    return sym == NoSymbol ? 0 : static_cast<std::uint32_t>(sym);
}

std::string displayName(_XDisplay* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    return name ? name : "";
}

bool canOpenDisplay(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace x11
