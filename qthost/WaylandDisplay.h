#pragma once
// What the host checks of a Wayland display before Qt starts: Qt ends the
// process when the platform it chose cannot start, so the program asks first
// and can say in one line what is missing.
#include <string>

namespace wayland {

// Whether the Wayland display `name` (WAYLAND_DISPLAY: a socket name in
// XDG_RUNTIME_DIR, or an absolute path) accepts a connection; false with the
// reason in `why` ("cannot connect to the Wayland display wayland-0").
bool canConnect(const std::string& name, std::string& why);

// Whether Qt's Wayland platform plugin is installed where Qt looks for it.
bool qtPluginInstalled();

}  // namespace wayland
