#pragma once
// Which window the screensaver display mode draws into, from the command line
// and the environment, as X screensavers hand a window to a display mode:
// --window-id ID names one; --root means the window XSCREENSAVER_WINDOW names,
// or the display's root window when that variable is not set. Ids are
// decimal, or hexadecimal with 0x.
#include "core/Outcome.h"

#include <functional>
#include <optional>
#include <string>

class WindowChoice {
public:
    // Reads an environment variable: its value, or nullptr when it is not set.
    using Environment = std::function<const char*(const char* name)>;

    // The root window of the display's default screen, or window `id`.
    bool rootWindow = true;
    unsigned long id = 0;
    // Where the id came from ("--window-id", "XSCREENSAVER_WINDOW"), for messages.
    std::string source;

    // Puts the window to draw into in `choice`; fails, leaving `choice` as
    // it was, for an id that is not a window id, no X display named
    // (DISPLAY), or a Wayland session asked for the root window, which no one
    // would see there.
    static Outcome choose(bool root, const std::optional<std::string>& windowId, const Environment& environment,
                          WindowChoice& choice);
    // Reads an X window id: decimal, or hexadecimal after 0x or 0X, not 0 and
    // within the 29 bits X gives resource ids. False for anything else.
    static bool parseId(const std::string& text, unsigned long& id);
};
