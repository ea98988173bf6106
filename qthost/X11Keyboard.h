#pragma once
// The few questions the host asks the X server directly: lock-key indicators,
// the unshifted symbol of a key, and whether a display can be opened. Kept
// apart because X11's headers define macros that clash with Qt's names.
#include <cstdint>
#include <string>

struct _XDisplay;

namespace x11 {

enum class LockKey { Caps, Num, Scroll };

// Whether the lock key's keyboard indicator is lit; false without a display.
bool lockIndicatorOn(_XDisplay* display, LockKey key);
// The keysym of `keycode` in group 0 at level 0 (no Shift), or 0.
std::uint32_t unshiftedKeysym(_XDisplay* display, std::uint32_t keycode);
// Whether the X display `name` accepts a connection (opened and closed again).
bool canOpenDisplay(const std::string& name);

}  // namespace x11
