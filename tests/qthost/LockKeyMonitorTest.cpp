// Lock keys without an X server: their state is read from the modifiers that
// come with key events, and the status bar's indicator follows at once.
#include "LockKeyMonitor.h"
#include "QtHostFixture.h"
#include "StatusBarWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace qthosttest {
namespace {

// The modifier bits key events carry: X's Lock and Mod2.
constexpr quint32 kLock = 1U << 1;
constexpr quint32 kNumLock = 1U << 4;

using State = LockKeyMonitor::KeyState;

TEST(LockKeyMonitorState, FollowsTheModifiersOfKeyEvents) {
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        quint32 native;  // the lock modifiers from before the key
        State before;
        State after;
    };
    const QEvent::Type down = QEvent::KeyPress, up = QEvent::KeyRelease;
    const Case cases[] = {
        {"AnyKeyShowsCapsLockOn", down, Qt::Key_A, kLock, {}, {true, false, false}},
        {"AnyKeyShowsNumLockOn", up, Qt::Key_A, kNumLock, {}, {false, true, false}},
        {"AnyKeyShowsBothOff", down, Qt::Key_Up, 0, {true, true, false}, {false, false, false}},
        {"AnyKeyLeavesScrollLock", down, Qt::Key_A, 0, {false, false, true}, {false, false, true}},
        {"CapsLockPressTurnsItOn", down, Qt::Key_CapsLock, 0, {}, {true, false, false}},
        {"CapsLockPressTurnsItOff", down, Qt::Key_CapsLock, kLock, {true, false, false}, {}},
        {"CapsLockReleaseTellsNothing", up, Qt::Key_CapsLock, kLock, {}, {}},
        {"NumLockPressTurnsItOn", down, Qt::Key_NumLock, kLock, {true, false, false}, {true, true, false}},
        {"NumLockPressTurnsItOff", down, Qt::Key_NumLock, kNumLock, {false, true, false}, {}},
        {"ScrollLockPressTurnsItOver", down, Qt::Key_ScrollLock, 0, {false, false, true}, {}},
        {"ScrollLockReleaseTellsNothing", up, Qt::Key_ScrollLock, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, Qt::NoModifier, 0, 0, c.native);
        const State after = LockKeyMonitor::afterKeyEvent(event, c.before);
        EXPECT_EQ(after.caps, c.after.caps) << c.name;
        EXPECT_EQ(after.num, c.after.num) << c.name;
        EXPECT_EQ(after.scroll, c.after.scroll) << c.name;
    }
}

using LockKeyIndicators = FrameFixture;

TEST_F(LockKeyIndicators, FollowTheKeyEventsAtOnce) {
    const auto* bar = dynamic_cast<StatusBarWidget*>(Widget(&frame->statusBar));
    ASSERT_NE(bar, nullptr);
    QWindow* window = Widget(frame.get())->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto send = [&](QEvent::Type type, int key, quint32 native) {
        QKeyEvent event(type, key, Qt::NoModifier, 0, 0, native);
        QApplication::sendEvent(window, &event);
    };
    // No event loop runs in between: the pane changes with the event itself.
    send(QEvent::KeyPress, Qt::Key_CapsLock, 0);
    EXPECT_EQ(bar->paneText(1), "CAP");
    EXPECT_TRUE(Host().lockKeyOn(VK_CAPITAL));
    send(QEvent::KeyRelease, Qt::Key_CapsLock, kLock);
    EXPECT_EQ(bar->paneText(1), "CAP");
    send(QEvent::KeyPress, Qt::Key_A, 0);
    EXPECT_EQ(bar->paneText(1), "");
    EXPECT_FALSE(Host().lockKeyOn(VK_CAPITAL));
}

}  // namespace
}  // namespace qthosttest
