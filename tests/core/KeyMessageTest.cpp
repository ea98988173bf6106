// The one rule both hosts build a key message by: which message, the repeat
// count, and the flags in lParam's high word.
#include "core/HostInput.h"
#include "core/MessageMap.h"
#include "core/WinConstants.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Alt, alone or with Shift, makes a system key message. Ctrl with Alt gives an ordinary one,
// though KF_ALTDOWN stays set. A repeat and a release both carry KF_REPEAT, because the key was
// already down before them, and a release adds KF_UP.
TEST(KeyMessage, FollowsOneRuleForMessageCountAndFlags) {
    const struct {
        const char* name;
        BYTE modifiers;
        KeyAction action;
        UINT message;
        WORD flags;
    } rows[] = {
        {"plain press", 0, KeyAction::Press, WM_KEYDOWN, 0},
        {"plain repeat", 0, KeyAction::Repeat, WM_KEYDOWN, KF_REPEAT},
        {"plain release", 0, KeyAction::Release, WM_KEYUP, KF_REPEAT | KF_UP},
        {"shift and control press", FSHIFT | FCONTROL, KeyAction::Press, WM_KEYDOWN, 0},
        {"alt press is a system key", FALT, KeyAction::Press, WM_SYSKEYDOWN, KF_ALTDOWN},
        {"alt repeat", FALT, KeyAction::Repeat, WM_SYSKEYDOWN, KF_ALTDOWN | KF_REPEAT},
        {"alt release", FALT, KeyAction::Release, WM_SYSKEYUP, KF_ALTDOWN | KF_REPEAT | KF_UP},
        {"shift alt press", FSHIFT | FALT, KeyAction::Press, WM_SYSKEYDOWN, KF_ALTDOWN},
        {"ctrl alt press is not a system key", FCONTROL | FALT, KeyAction::Press, WM_KEYDOWN, KF_ALTDOWN},
        {"ctrl alt release", FCONTROL | FALT, KeyAction::Release, WM_KEYUP, KF_ALTDOWN | KF_REPEAT | KF_UP},
    };
    // There is no window at this address. The target is only carried in the message and compared,
    // so nothing may be read through it.
    CWnd* target = reinterpret_cast<CWnd*>(0x1000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MSG msg = MakeKeyMessage(target, 'E', row.modifiers, row.action);
        EXPECT_EQ(msg.hwnd, target);
        EXPECT_EQ(msg.message, row.message);
        EXPECT_EQ(msg.wParam, WPARAM{'E'});
        EXPECT_EQ(msg.modifiers, row.modifiers);
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(msg.lParam)), 1) << "repeat count";
        // The flags sit above the repeat count: with the Win32 values an Alt release has 0xE000 in
        // the high word and 1 in the low word.
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(msg.lParam)), row.flags);
    }
}

}  // namespace
