// Key translation: the physical key's code whatever Shift does, keypad keys
// apart, Alt making system keys, auto-repeat flags.
#include "KeyInput.h"

#include "core/Resources.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs a table of Qt key events through KeyInput::translate and checks the window message that
// each gives, or that none comes. Each row holds both the event's parts and the expected result,
// and becomes a test of its own. A row also picks its source of key knowledge: no native key code,
// a key code with a lookup for the unshifted symbol, or a key code alone. This constant fills the
// key column of rows that expect no message, where it is not compared.
constexpr UINT kNoKey = 0;

// Unshifted symbols of a few X key codes: a US digit and letter, the "2" key
// of a French layout (é) and the "A" key of a Russian one (Cyrillic ef).
std::uint32_t FakeUnshifted(std::uint32_t keycode) {
    // Key code 38 gives 0x6C6, a Cyrillic letter that names no Latin key, so the row using it can
    // get its 'A' only from the key's position. Codes missing here give 0, for no symbol.
    static const std::map<std::uint32_t, std::uint32_t> symbols{
        {10, '1'}, {52, 'z'}, {11, 0xE9}, {38, 0x6C6}, {20, '-'}};
    const auto it = symbols.find(keycode);
    return it == symbols.end() ? 0 : it->second;
}

// The first fields, up to autoRepeat, describe the event; message, vk, modifierFlags and flags are
// the expected answer. When message is 0 the other expected values are ignored.
struct KeyCase {
    const char* name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t scanCode;  // 0: no native key (the offscreen platform)
    bool autoRepeat;
    UINT message;  // 0 when no message is expected
    UINT vk;
    BYTE modifierFlags;
    // Expected high word of lParam, where the KF_ flags sit; the low word holds the repeat count.
    WORD flags;
    // Last and with a default, so that only the rows without a lookup have to name it. It makes no
    // difference when scanCode is 0, as such rows get no lookup anyway.
    bool unshiftedLookup = true;  // false: a native key but no X display (Wayland)
};

const QEvent::Type kDown = QEvent::KeyPress;
const QEvent::Type kUp = QEvent::KeyRelease;
const Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Rows with the same key differ in one respect to show what decides. Key_5 gives VK_NUMPAD0 + 5
// with the keypad modifier, while Key_Up stays VK_UP with it. Alt with E is a system key, but Alt
// and Ctrl with E is an ordinary one that still carries KF_ALTDOWN. Releases expect KF_REPEAT
// besides KF_UP, because the key was down before; a release marked as auto-repeat gives nothing,
// since the key is in fact still held.
const KeyCase kKeyCases[] = {
    {"ShiftOneByQtKey", kDown, Qt::Key_Exclam, Qt::ShiftModifier, 0, false, WM_KEYDOWN, '1', FSHIFT, 0},
    {"ShiftEightByQtKey", kDown, Qt::Key_Asterisk, Qt::ShiftModifier, 0, false, WM_KEYDOWN, '8', FSHIFT, 0},
    {"ShiftZByQtKey", kDown, Qt::Key_Z, Qt::ShiftModifier, 0, false, WM_KEYDOWN, 'Z', FSHIFT, 0},
    {"ShiftOneByNativeKey", kDown, Qt::Key_Exclam, Qt::ShiftModifier, 10, false, WM_KEYDOWN, '1', FSHIFT, 0},
    {"ShiftZByNativeKey", kDown, Qt::Key_Z, Qt::ShiftModifier, 52, false, WM_KEYDOWN, 'Z', FSHIFT, 0},
    {"FrenchTwoKeyByPosition", kDown, Qt::Key_Eacute, kNone, 11, false, WM_KEYDOWN, '2', 0, 0},
    {"CyrillicLetterByPosition", kDown, 0x0424, kNone, 38, false, WM_KEYDOWN, 'A', 0, 0},
    {"NativePunctuationIsNoKey", kDown, Qt::Key_Minus, kNone, 20, false, 0, kNoKey, 0, 0},
    {"KeypadFiveIsNotDigit", kDown, Qt::Key_5, Qt::KeypadModifier, 0, false, WM_KEYDOWN, VK_NUMPAD0 + 5, 0, 0},
    {"KeypadFiveWithoutNumLock", kDown, Qt::Key_Clear, Qt::KeypadModifier, 0, false, 0, kNoKey, 0, 0},
    {"KeypadUpIsArrow", kDown, Qt::Key_Up, Qt::KeypadModifier, 0, false, WM_KEYDOWN, VK_UP, 0, 0},
    {"AltEIsSystemKey", kDown, Qt::Key_E, Qt::AltModifier, 0, false, WM_SYSKEYDOWN, 'E', FALT, KF_ALTDOWN},
    {"AltEReleased", kUp, Qt::Key_E, Qt::AltModifier, 0, false, WM_SYSKEYUP, 'E', FALT, KF_ALTDOWN | KF_REPEAT | KF_UP},
    {"CtrlAltEIsNotSystemKey", kDown, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier, 0, false, WM_KEYDOWN, 'E',
     FALT | FCONTROL, KF_ALTDOWN},
    {"CtrlN", kDown, Qt::Key_N, Qt::ControlModifier, 0, false, WM_KEYDOWN, 'N', FCONTROL, 0},
    {"Left", kDown, Qt::Key_Left, kNone, 0, false, WM_KEYDOWN, VK_LEFT, 0, 0},
    {"Up", kDown, Qt::Key_Up, kNone, 0, false, WM_KEYDOWN, VK_UP, 0, 0},
    {"Right", kDown, Qt::Key_Right, kNone, 0, false, WM_KEYDOWN, VK_RIGHT, 0, 0},
    {"DownReleased", kUp, Qt::Key_Down, kNone, 0, false, WM_KEYUP, VK_DOWN, 0, KF_REPEAT | KF_UP},
    {"Space", kDown, Qt::Key_Space, kNone, 0, false, WM_KEYDOWN, VK_SPACE, 0, 0},
    {"F6", kDown, Qt::Key_F6, kNone, 0, false, WM_KEYDOWN, VK_F6, 0, 0},
    {"ShiftTab", kDown, Qt::Key_Backtab, Qt::ShiftModifier, 0, false, WM_KEYDOWN, VK_TAB, FSHIFT, 0},
    {"KeypadEnter", kDown, Qt::Key_Enter, Qt::KeypadModifier, 0, false, WM_KEYDOWN, VK_RETURN, 0, 0},
    {"AutoRepeatSetsRepeatFlag", kDown, Qt::Key_Right, kNone, 0, true, WM_KEYDOWN, VK_RIGHT, 0, KF_REPEAT},
    {"AutoRepeatReleaseIsDropped", kUp, Qt::Key_Right, kNone, 0, true, 0, kNoKey, 0, 0},
    {"ShiftAloneIsNoKey", kDown, Qt::Key_Shift, Qt::ShiftModifier, 0, false, 0, kNoKey, 0, 0},
    {"WaylandShiftOneByPosition", kDown, Qt::Key_Exclam, Qt::ShiftModifier, 10, false, WM_KEYDOWN, '1', FSHIFT, 0,
     false},
    {"WaylandFrenchOneByPosition", kDown, Qt::Key_Ampersand, kNone, 10, false, WM_KEYDOWN, '1', 0, 0, false},
    {"WaylandFrenchLetterByLayout", kDown, Qt::Key_A, kNone, 24, false, WM_KEYDOWN, 'A', 0, 0, false},
    {"WaylandCyrillicLetterByPosition", kDown, 0x0424, kNone, 38, false, WM_KEYDOWN, 'A', 0, 0, false},
    {"WaylandShiftedDigitIsTheDigit", kDown, Qt::Key_1, Qt::ShiftModifier, 10, false, WM_KEYDOWN, '1', FSHIFT, 0,
     false},
    {"WaylandPunctuationIsNoKey", kDown, Qt::Key_Minus, kNone, 20, false, 0, kNoKey, 0, 0, false},
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheWindowSystemMessage) {
    const KeyCase& c = GetParam();
    // The lookup is passed only when the row has a key code and wants it; otherwise an empty one
    // tells KeyInput that no symbols can be looked up. Code 10 with Key_Ampersand must then still
    // give '1' from its position.
    const KeyInput translator(c.scanCode != 0 && c.unshiftedLookup ? KeyInput::UnshiftedLookup(FakeUnshifted)
                                                                   : KeyInput::UnshiftedLookup());
    const QKeyEvent event(c.type, c.key, c.modifiers, c.scanCode, 0, 0, QString(), c.autoRepeat);
    // A made-up address with no window behind it. The test only compares it, so translate must
    // hand the pointer on without reading through it.
    CWnd* target = reinterpret_cast<CWnd*>(0x1000);
    const std::optional<MSG> msg = translator.translate(event, target);
    // With no message there is nothing further to compare, and reading msg would be invalid.
    if (c.message == 0) {
        EXPECT_FALSE(msg.has_value());
        return;
    }
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(msg->hwnd, target);
    EXPECT_EQ(msg->message, c.message);
    EXPECT_EQ(msg->wParam, c.vk);
    EXPECT_EQ(msg->modifiers, c.modifierFlags);
    // The count is 1 even for an auto-repeat event: translate handles one event at a time, and
    // adding up repeats is left to key().
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(msg->lParam)), 1) << "repeat count";
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(msg->lParam)), c.flags);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
