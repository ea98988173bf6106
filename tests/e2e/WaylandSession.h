#pragma once
// A private Wayland compositor for one test: weston on its headless backend,
// drawing in memory, with its own runtime folder and socket, and screenshots
// of what it shows.
#include "WindowImage.h"

#include <sys/types.h>
#include <string>

class WaylandSession {
public:
    // Starts weston and waits for its socket; check ok() afterwards.
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool ok() const { return ok_; }
    // What a client needs: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    const std::string& socketName() const { return socket_; }
    const std::string& runtimeDir() const { return runtime_; }

    // The whole output as the compositor shows it (weston-screenshooter);
    // empty (0 × 0) when no screenshot could be taken.
    WindowImage screenshot();

private:
    pid_t server_ = -1;
    std::string runtime_;
    std::string socket_ = "vexa-e2e";
    bool ok_ = false;
    int shots_ = 0;
};
