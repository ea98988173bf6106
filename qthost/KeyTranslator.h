#pragma once
// Turns a Qt key event into the window system's key message: the virtual-key
// code of the physical key (the letter or digit on it, whatever Shift does),
// the held modifiers, and the message kind.
#include "core/CWnd.h"

#include <QKeyEvent>

#include <cstdint>
#include <functional>
#include <optional>

class KeyTranslator {
public:
    // The keysym of a native key code with no modifier (XKB group 0, level 0),
    // or 0 when unknown. Empty when there is no X display (Wayland, offscreen);
    // letters then come from Qt's key and other keys from their position.
    using UnshiftedLookup = std::function<std::uint32_t(std::uint32_t nativeScanCode)>;

    explicit KeyTranslator(UnshiftedLookup unshifted = {});

    // The virtual-key code of the event's key, or 0 ("no key") for keys the
    // program does not know (modifiers alone, punctuation, media keys...).
    UINT virtualKey(const QKeyEvent& event) const;

    // The key message addressed to `target`: WM_KEYDOWN / WM_KEYUP, or the
    // WM_SYS* forms when Alt is held without Control. Nothing for "no key".
    std::optional<MSG> translate(const QKeyEvent& event, HWND target) const;

    // FSHIFT | FCONTROL | FALT of Qt modifiers (the keypad flag is ignored).
    static BYTE modifierFlags(Qt::KeyboardModifiers modifiers);

private:
    UINT fromUnshiftedKey(std::uint32_t nativeScanCode) const;

    UnshiftedLookup unshifted_;
};
