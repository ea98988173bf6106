/*
 * Tracks Caps, Num and Scroll Lock and calls changed_ when their state may have altered. The
 * constructor picks one of two sources for the object's lifetime: X11 indicators read through a
 * socket notifier, or, when these are unavailable, an application event filter that works the
 * state out from key events into keys_. A set x11_ marks the first source, and on() and the
 * destructor branch on it.
 */
#include "LockKeyMonitor.h"

#include "X11Keyboard.h"
#include "X11LockIndicators.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSocketNotifier>

#include <utility>

namespace {

// The core modifier bits of Caps Lock and Num Lock (X's Lock and Mod2; the
// same in the keymaps Wayland compositors send).
constexpr quint32 kCapsLockBit = 1U << 1;
constexpr quint32 kNumLockBit = 1U << 4;

}  // namespace

LockKeyMonitor::LockKeyMonitor(_XDisplay* display, std::function<void()> changed) : changed_(std::move(changed)) {
    if (display) {
        auto indicators = std::make_unique<X11LockIndicators>(x11::displayName(display));
        if (indicators->ok()) {
            x11_ = std::move(indicators);
            notifier_ = std::make_unique<QSocketNotifier>(x11_->fileDescriptor(), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { x11EventsArrived(); });
            return;
        }
    }
    QCoreApplication::instance()->installEventFilter(this);
}

LockKeyMonitor::~LockKeyMonitor() {
    // The filter was installed only without x11_, and the application object may already be gone.
    if (!x11_)
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool LockKeyMonitor::on(UINT virtualKey) const {
    if (x11_) {
        switch (virtualKey) {
        case VK_CAPITAL: return x11_->on(X11LockIndicators::Key::Caps);
        case VK_NUMLOCK: return x11_->on(X11LockIndicators::Key::Num);
        case VK_SCROLL: return x11_->on(X11LockIndicators::Key::Scroll);
        default: return false;
        }
    }
    switch (virtualKey) {
    case VK_CAPITAL: return keys_.caps;
    case VK_NUMLOCK: return keys_.num;
    case VK_SCROLL: return keys_.scroll;
    default: return false;
    }
}

LockKeyMonitor::KeyState LockKeyMonitor::afterKeyEvent(const QKeyEvent& event, KeyState before) {
    const quint32 native = event.nativeModifiers();
    const bool press = event.type() == QEvent::KeyPress;
    KeyState after = before;
    switch (event.key()) {
    case Qt::Key_CapsLock:
        // The modifiers describe the state before this press, so a clear bit means the lock is now
        // going on: native 0 gives caps true, native 2 gives false.
        if (press) after.caps = (native & kCapsLockBit) == 0;
        break;
    case Qt::Key_NumLock:
        if (press) after.num = (native & kNumLockBit) == 0;
        break;
    case Qt::Key_ScrollLock:
        // Scroll Lock is toggled from its last known state, so auto-repeats must not count.
        if (press && !event.isAutoRepeat()) after.scroll = !before.scroll;
        break;
    default:
        // Any other key, pressed or released, carries the current bits, which corrects Caps and
        // Num toggles this program did not see.
        after.caps = (native & kCapsLockBit) != 0;
        after.num = (native & kNumLockBit) != 0;
        break;
    }
    return after;
}

bool LockKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Each key event reaches the window and then its focus widget: only the
    // window's delivery counts (Scroll Lock would turn over twice otherwise).
    if (!watched->isWindowType()) return false;
    const KeyState after = afterKeyEvent(*static_cast<QKeyEvent*>(event), keys_);
    if (after == keys_) return false;
    // Stored before the callback, so on() called from it returns the new state.
    keys_ = after;
    if (changed_) changed_();
    return false;
}

void LockKeyMonitor::x11EventsArrived() {
    // readEvents() stands first so that it runs even when no callback is set.
    if (x11_->readEvents() && changed_) changed_();
}
