#pragma once
// The Qt host's one way for a key. An application-wide event filter takes
// every key event aimed at a frame window (its view, the frame itself, its
// menu bar), so that accelerators and view keys work wherever the focus is
// in the frame; turns it into the window system's key message (the
// virtual-key code of the physical key, the held modifiers, the message
// kind, by the rule of core/HostInput.h); folds key repeats that arrive
// while the program is busy into one key-down with a repeat count, as the
// window system does on the original platform; and hands the message to the
// framework once. Popups (open menus) and dialogs are windows of their own
// and keep their keys.
#include "core/CWnd.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <Qt>

#include <cstdint>
#include <functional>
#include <optional>

class FrameWidget;

class KeyInput : public QObject {
public:
    // The keysym of a native key code with no modifier (XKB group 0, level 0),
    // or 0 when unknown. Empty when there is no X display (Wayland, offscreen);
    // letters then come from Qt's key and other keys from their position.
    using UnshiftedLookup = std::function<std::uint32_t(std::uint32_t nativeScanCode)>;
    // Where a finished key message goes; by default to DeliverMessage, when
    // the frame it was made for still sends its keys to that window.
    using Deliver = std::function<void(const MSG&)>;
    // Runs a task once the event loop comes round; by default Qt's queue.
    using Post = std::function<void(std::function<void()>)>;

    explicit KeyInput(UnshiftedLookup unshifted = {}, Deliver deliver = {}, Post post = {});

    // The whole path of a key event: true when the event was taken.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The virtual-key code of the event's key, or 0 ("no key") for keys the
    // program does not know (modifiers alone, punctuation, media keys...).
    UINT virtualKey(const QKeyEvent& event) const;
    // The key message addressed to `target`. Nothing for "no key", and for
    // the releases X11 makes of auto-repeat (only the presses count).
    std::optional<MSG> translate(const QKeyEvent& event, HWND target) const;
    // FSHIFT | FCONTROL | FALT of Qt modifiers (the keypad flag is ignored).
    static BYTE modifierFlags(Qt::KeyboardModifiers modifiers);

    // Takes one translated key message for `frame`'s window; `autoRepeat`
    // says the window system made it by repeating a held key. An
    // auto-repeated key-down is held back until the event loop comes round;
    // further repeats of the same key to the same window that arrive before
    // that only raise its count. Any other key message delivers the held one
    // first, so the order of keys is kept.
    void key(const MSG& msg, bool autoRepeat, FrameWidget* frame = nullptr);
    // Delivers the held repeat, if any, now.
    void flush();

private:
    bool route(FrameWidget& frame, QObject* receiver, QKeyEvent& event);
    void handOn(const MSG& msg, FrameWidget* frame);
    UINT fromUnshiftedKey(std::uint32_t nativeScanCode) const;

    UnshiftedLookup unshifted_;
    Deliver deliver_;
    Post post_;
    std::optional<MSG> held_;
    QPointer<FrameWidget> heldFrame_;
};
