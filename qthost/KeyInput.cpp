#include "KeyInput.h"

#include "FrameWidget.h"

#include "core/HostInput.h"
#include "core/MessageMap.h"
#include "core/Resources.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include <array>
#include <utility>

namespace {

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

KeyInput::KeyInput(UnshiftedLookup unshifted, Deliver deliver, Post post)
    : unshifted_(std::move(unshifted)), deliver_(std::move(deliver)), post_(std::move(post)) {
    if (!post_) {
        post_ = [this](std::function<void()> task) {
            QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
        };
    }
}

bool KeyInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    // Key events reach the QWindow first and then the focus widget; only the
    // widget delivery is routed, once.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    auto* frame = dynamic_cast<FrameWidget*>(widget->window());
    return frame && route(*frame, watched, *static_cast<QKeyEvent*>(event));
}

bool KeyInput::route(FrameWidget& frame, QObject* receiver, QKeyEvent& event) {
    if (!frame.wnd()) return false;
    if (const auto* bar = qobject_cast<QMenuBar*>(receiver); bar && bar->activeAction()) return false;
    // F10 opens the first menu, as in other desktop programs; the program's
    // key table has no F10, so it goes no further.
    if (event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event.type() == QEvent::KeyPress) frame.openFirstMenu();
        event.accept();
        return true;
    }
    if (event.type() == QEvent::ShortcutOverride) {
        const UINT vk = virtualKey(event);
        if (vk == 0) return false;
        const BYTE modifiers = modifierFlags(event.modifiers());
        if ((modifiers & FALT) != 0 && (modifiers & FCONTROL) == 0 && frame.isMenuMnemonic(vk)) {
            // The framework sees the system key, then Qt opens the menu.
            if (auto msg = translate(event, frame.keyTarget())) key(*msg, false, &frame);
            return false;
        }
        // Taking the override makes Qt deliver a plain key press instead of
        // running a shortcut of its own.
        event.accept();
        return true;
    }
    const auto msg = translate(event, frame.keyTarget());
    if (!msg) return false;
    key(*msg, event.type() == QEvent::KeyPress && event.isAutoRepeat(), &frame);
    event.accept();
    return true;
}

BYTE KeyInput::modifierFlags(Qt::KeyboardModifiers modifiers) {
    BYTE flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= FSHIFT;
    if (modifiers & Qt::ControlModifier) flags |= FCONTROL;
    if (modifiers & Qt::AltModifier) flags |= FALT;
    return flags;
}

UINT KeyInput::fromUnshiftedKey(std::uint32_t nativeScanCode) const {
    const std::uint32_t keysym = unshifted_(nativeScanCode);
    // Latin letters and digits have keysyms equal to their ASCII codes.
    if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
    return byPosition(nativeScanCode);
}

UINT KeyInput::virtualKey(const QKeyEvent& event) const {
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

std::optional<MSG> KeyInput::translate(const QKeyEvent& event, HWND target) const {
    const bool up = event.type() == QEvent::KeyRelease;
    // X11 reports auto-repeat as release/press pairs; only the presses count.
    if (up && event.isAutoRepeat()) return std::nullopt;
    const UINT vk = virtualKey(event);
    if (vk == 0) return std::nullopt;
    const KeyAction action = up ? KeyAction::Release : event.isAutoRepeat() ? KeyAction::Repeat : KeyAction::Press;
    return MakeKeyMessage(target, vk, modifierFlags(event.modifiers()), action);
}

namespace {

bool isKeyDown(const MSG& msg) { return msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN; }

}  // namespace

void KeyInput::key(const MSG& msg, bool autoRepeat, FrameWidget* frame) {
    if (!autoRepeat || !isKeyDown(msg)) {
        flush();
        handOn(msg, frame);
        return;
    }
    if (held_ && held_->hwnd == msg.hwnd && held_->message == msg.message && held_->wParam == msg.wParam
        && held_->modifiers == msg.modifiers) {
        // The repeat count is the low word of lParam; it stops at its top.
        const auto bits = static_cast<std::uintptr_t>(held_->lParam);
        const WORD count = LOWORD(bits);
        if (count < 0xFFFF) held_->lParam = MAKELPARAM(static_cast<WORD>(count + 1), HIWORD(bits));
        return;
    }
    flush();
    held_ = msg;
    heldFrame_ = frame;
    post_([this] { flush(); });
}

void KeyInput::flush() {
    if (!held_) return;
    const MSG msg = *held_;
    FrameWidget* frame = heldFrame_;
    held_.reset();
    heldFrame_.clear();
    handOn(msg, frame);
}

void KeyInput::handOn(const MSG& msg, FrameWidget* frame) {
    if (deliver_) {
        deliver_(msg);
        return;
    }
    // A held repeat goes only where keys still go: the window may have gone,
    // or the focus moved, before the event loop came round.
    if (frame && frame->wnd() && msg.hwnd == frame->keyTarget()) DeliverMessage(msg);
}
