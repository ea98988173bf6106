#pragma once
// The few questions the host asks the X server directly: the unshifted symbol
// of a key, the display's name and whether a display can be opened. Kept
// apart because X11's headers define macros that clash with Qt's names.
#include <cstdint>
#include <string>

struct _XDisplay;

namespace x11 {

// The keysym of `keycode` in group 0 at level 0 (no Shift), or 0.
std::uint32_t unshiftedKeysym(_XDisplay* display, std::uint32_t keycode);
// The name `display` was opened with (":1"); empty without a display.
std::string displayName(_XDisplay* display);
// Whether the X display `name` accepts a connection (opened and closed again).
bool canOpenDisplay(const std::string& name);

}  // namespace x11
