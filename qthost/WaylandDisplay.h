#pragma once
// What the host checks of a Wayland display before Qt starts: Qt ends the
// process when the platform it chose cannot start, so the program asks first
// and can say in one line what is missing.
#include "core/Outcome.h"

#include <string>

namespace wayland {

// Whether the Wayland display `name` (WAYLAND_DISPLAY: a socket name in
// XDG_RUNTIME_DIR, or an absolute path) accepts a connection; a failure
// says "cannot connect to the Wayland display wayland-0".
Outcome canConnect(const std::string& name);

// Whether Qt's Wayland platform plugin is installed where Qt looks for it.
bool qtPluginInstalled();

}  // namespace wayland
