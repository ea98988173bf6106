#pragma once
// The lock keys' state (Caps, Num and Scroll Lock), followed as it changes
// instead of asked for over and over: from the X server's indicator events on
// X11, otherwise from the modifiers that come with Qt's key events. Calls
// `changed` after each change.
#include "core/WinConstants.h"

#include <QObject>

#include <functional>
#include <memory>

class QKeyEvent;
class QSocketNotifier;
class X11LockIndicators;
struct _XDisplay;

class LockKeyMonitor : public QObject {
public:
    // The state Qt's key events show.
    struct KeyState {
        bool caps = false;
        bool num = false;
        bool scroll = false;
        bool operator==(const KeyState&) const = default;
    };

    // With `display` (Qt's X connection, or nullptr) the indicators come from
    // that X server; without one, or when its keyboard extension is missing,
    // from key events.
    LockKeyMonitor(_XDisplay* display, std::function<void()> changed);
    ~LockKeyMonitor() override;

    // Whether the lock key VK_CAPITAL, VK_NUMLOCK or VK_SCROLL is on; false
    // for other keys.
    bool on(UINT virtualKey) const;
    // Whether the X server's indicator events are followed.
    bool followsX11() const { return x11_ != nullptr; }

    // The state after `event`, from `before`. The modifiers an event carries
    // are those from before the key, so a lock key's own press turns its lock
    // over and its release tells nothing; Scroll Lock has no modifier and
    // only turns over on its presses.
    static KeyState afterKeyEvent(const QKeyEvent& event, KeyState before);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void x11EventsArrived();

    std::function<void()> changed_;
    std::unique_ptr<X11LockIndicators> x11_;
    std::unique_ptr<QSocketNotifier> notifier_;
    KeyState keys_;
};
