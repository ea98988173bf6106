#include "KeyTranslator.h"

#include "core/HostInput.h"
#include "core/Resources.h"

#include <array>
#include <utility>

namespace {

// Key-message flags (high word of lParam) besides KF_REPEAT.

// Keys whose code does not depend on the keyboard layout.
constexpr std::array<std::pair<int, UINT>, 14> kFixedKeys{{
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},  // Qt's name for Shift+Tab
    {Qt::Key_Clear, 0},         // keypad 5 without Num Lock: no key of ours
}};

// Shifted digits of the US layout, for platforms that report no native key.
constexpr std::array<std::pair<int, UINT>, 10> kShiftedDigits{{
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
}};

// Letters and digits by key position (X key codes of the evdev driver, US
// arrangement), for layouts whose unshifted key is not a Latin letter or a
// digit (AZERTY's digit row gives "&", a Cyrillic layout gives Cyrillic).
constexpr const char* kDigitRow = "1234567890";  // key codes 10..19
constexpr const char* kTopRow = "QWERTYUIOP";    // 24..33
constexpr const char* kHomeRow = "ASDFGHJKL";    // 38..46
constexpr const char* kBottomRow = "ZXCVBNM";    // 52..58

UINT byPosition(std::uint32_t keycode) {
    struct Row {
        std::uint32_t first;
        const char* keys;
    };
    constexpr std::array<Row, 4> rows{{{10, kDigitRow}, {24, kTopRow}, {38, kHomeRow}, {52, kBottomRow}}};
    for (const Row& row : rows) {
        for (std::uint32_t i = 0; row.keys[i] != '\0'; ++i)
            if (keycode == row.first + i) return static_cast<unsigned char>(row.keys[i]);
    }
    return 0;
}

UINT lookup(const auto& table, int key) {
    for (const auto& [qtKey, vk] : table)
        if (qtKey == key) return vk;
    return 0;
}

bool inTable(const auto& table, int key) {
    for (const auto& entry : table)
        if (entry.first == key) return true;
    return false;
}

}  // namespace

KeyTranslator::KeyTranslator(UnshiftedLookup unshifted) : unshifted_(std::move(unshifted)) {}

BYTE KeyTranslator::modifierFlags(Qt::KeyboardModifiers modifiers) {
    BYTE flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= FSHIFT;
    if (modifiers & Qt::ControlModifier) flags |= FCONTROL;
    if (modifiers & Qt::AltModifier) flags |= FALT;
    return flags;
}

UINT KeyTranslator::fromUnshiftedKey(std::uint32_t nativeScanCode) const {
    const std::uint32_t keysym = unshifted_(nativeScanCode);
    // Latin letters and digits have keysyms equal to their ASCII codes.
    if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
    return byPosition(nativeScanCode);
}

UINT KeyTranslator::virtualKey(const QKeyEvent& event) const {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        // Keypad digits are keys of their own, not the digit keys.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        return lookup(kFixedKeys, key);
    }
    if (inTable(kFixedKeys, key)) return lookup(kFixedKeys, key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);

    if (unshifted_ && event.nativeScanCode() != 0) return fromUnshiftedKey(event.nativeScanCode());

    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<UINT>(key);
    // A native key without an unshifted lookup (Wayland): a shifted digit or a
    // letter of another script is known by where its key is.
    if (event.nativeScanCode() != 0) return byPosition(event.nativeScanCode());
    return lookup(kShiftedDigits, key);
}

std::optional<MSG> KeyTranslator::translate(const QKeyEvent& event, HWND target) const {
    const bool up = event.type() == QEvent::KeyRelease;
    // X11 reports auto-repeat as release/press pairs; only the presses count.
    if (up && event.isAutoRepeat()) return std::nullopt;
    const UINT vk = virtualKey(event);
    if (vk == 0) return std::nullopt;

    const BYTE modifiers = modifierFlags(event.modifiers());
    const bool alt = (modifiers & FALT) != 0;
    const bool system = alt && (modifiers & FCONTROL) == 0;
    UINT message;
    if (up) {
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    } else {
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    WORD flags = alt ? KF_ALTDOWN : 0;
    if (up) {
        flags |= KF_REPEAT | KF_UP;  // a released key was down before
    } else if (event.isAutoRepeat()) {
        flags |= KF_REPEAT;
    }
    return MakeMessage(target, message, vk, MAKELPARAM(1, flags), modifiers);
}
