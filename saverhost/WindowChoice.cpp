/*
 * Settles which window to draw into from the options and the environment, without calling X. An
 * explicit id comes first, then XSCREENSAVER_WINDOW if root was asked for, then the root window,
 * which is also the default when neither option is given. The result is built in a local copy and
 * handed over after the last check, so a failure leaves the caller's choice alone.
 */
#include "WindowChoice.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// X resource ids have their top three bits clear.
constexpr unsigned long kLargestId = 0x1FFFFFFF;

bool isSet(const char* value) { return value && *value; }

}  // namespace

bool WindowChoice::parseId(const std::string& text, unsigned long& id) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return false;
    // Checked by hand because strtoull also takes leading spaces and signs: "-1" would wrap to a
    // huge number. A bare "0x" counts as decimal above and fails here on its x.
    for (const char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    // 0x1FFFFFFF (536870911) is the last id accepted; 0x20000000 is refused.
    if (errno == ERANGE || value == 0 || value > kLargestId) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

Outcome WindowChoice::choose(bool root, const std::optional<std::string>& windowId, const Environment& environment,
                             WindowChoice& choice) {
    WindowChoice chosen;
    std::optional<std::string> named = windowId;
    chosen.source = "--window-id";
    if (!named && root && isSet(environment("XSCREENSAVER_WINDOW"))) {
        named = environment("XSCREENSAVER_WINDOW");
        chosen.source = "XSCREENSAVER_WINDOW";
    }
    if (named) {
        if (!parseId(*named, chosen.id)) {
            return Outcome::failed(chosen.source + " must be an X window id (decimal, or hexadecimal with 0x), not \""
                                   + *named + "\"");
        }
        chosen.rootWindow = false;
    }
    const bool wayland =
        isSet(environment("WAYLAND_DISPLAY"))
        || (isSet(environment("XDG_SESSION_TYPE")) && std::string(environment("XDG_SESSION_TYPE")) == "wayland");
    if (!isSet(environment("DISPLAY"))) {
        return Outcome::failed(wayland ? "the screensaver display mode draws on an X display, and this Wayland "
                                         "session has none (DISPLAY is not set)"
                                       : "cannot open the X display: DISPLAY is not set");
    }
    // A Wayland session can still have DISPLAY set, so a window named by id is let through and
    // just the root window is refused.
    if (wayland && chosen.rootWindow) {
        return Outcome::failed(
            "--root draws on the X root window, which a Wayland session does not show; an X screensaver "
            "names its own window in XSCREENSAVER_WINDOW");
    }
    if (chosen.rootWindow) chosen.source = "the root window";
    choice = std::move(chosen);
    return Outcome::ok();
}
