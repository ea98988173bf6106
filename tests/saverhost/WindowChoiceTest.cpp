// Which window the display mode draws into, from the command line and the
// environment, and what it says when it cannot.
#include "WindowChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks how window id text is parsed and how a window is chosen, by running tables of inputs
// through WindowChoice::parseId and WindowChoice::choose. The choosing tests build an environment
// from a map and pass it in as a lookup function, so a row states the variables that the lookup
// can return. A successful choice is judged by the fields filled into the WindowChoice argument, a
// refused one by the text of the returned Outcome. Rows are independent of each other, since each
// starts with a new id or WindowChoice.
TEST(WindowChoice, ReadsWindowIdsInDecimalAndHexadecimal) {
    const struct {
        const char* text;
        unsigned long id;  // 0: not a window id
    } cases[] = {
        {"0x1a00005", 0x1a00005},
        {"0X1A00005", 0x1a00005},
        {"27262981", 27262981},
        {"1", 1},
        {"0x1fffffff", 0x1fffffff},
        {"536870911", 0x1fffffff},
        {"0x20000000", 0},  // beyond the 29 bits of an X id
        {"536870912", 0},
        {"99999999999999999999999", 0},
        {"0", 0},
        {"0x0", 0},
        {"", 0},
        {"0x", 0},
        {"12z", 0},
        {"0x12g", 0},
        {"-5", 0},
        {"+5", 0},
        {" 5", 0},
        {"5 ", 0},
        {"1e3", 0},
        {"0x-1", 0},
    };
    for (const auto& c : cases) {
        unsigned long id = 0;
        // The expected id doubles as the expected result: 0 can mark refusal because 0 itself is
        // not accepted as an id. So "0x1fffffff" must return true, while "0x20000000", one more,
        // must return false.
        EXPECT_EQ(WindowChoice::parseId(c.text, id), c.id != 0) << '"' << c.text << '"';
        if (c.id) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(WindowChoice, FollowsTheScreensaversConventions) {
    using Env = std::map<std::string, std::string>;
    const struct {
        const char* what;
        bool root;
        // Empty braces mean the option was not given. That differs from an empty string, which the
        // refusal table below expects to be rejected as an id.
        std::optional<std::string> windowId;
        Env env;
        bool rootWindow;
        unsigned long id;
        const char* source;
    } cases[] = {
        {"--root without the variable: the root window", true, {}, {{"DISPLAY", ":1"}}, true, 0, "the root window"},
        {"--root with the variable: the screensaver's window",
         true,
         {},
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "0x400007"}},
         false,
         0x400007,
         "XSCREENSAVER_WINDOW"},
        {"the variable in decimal",
         true,
         {},
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "4194311"}},
         false,
         4194311,
         "XSCREENSAVER_WINDOW"},
        {"an empty variable counts as unset",
         true,
         {},
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", ""}},
         true,
         0,
         "the root window"},
        {"--window-id names one", false, "0x5", {{"DISPLAY", ":1"}}, false, 5, "--window-id"},
        {"--window-id wins over the variable",
         true,
         "77",
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "0x400007"}},
         false,
         77,
         "--window-id"},
        {"the variable is only for --root",
         false,
         "9",
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "junk"}},
         false,
         9,
         "--window-id"},
        {"a Wayland session may still hand over an X window",
         true,
         {},
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XSCREENSAVER_WINDOW", "0x400007"}},
         false,
         0x400007,
         "XSCREENSAVER_WINDOW"},
    };
    for (const auto& c : cases) {
        // An absent name gives null and an empty variable gives "", so choose has to treat both as
        // unset. The returned pointer refers to a string in the row's map, which outlives the
        // call.
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        WindowChoice choice;
        const Outcome chosen = WindowChoice::choose(c.root, c.windowId, env, choice);
        ASSERT_TRUE(chosen) << c.what << ": " << chosen.why();
        EXPECT_EQ(choice.rootWindow, c.rootWindow) << c.what;
        // The id is compared only when a particular window was chosen; the 0 in root window rows
        // is a filler.
        if (!c.rootWindow) {
            EXPECT_EQ(choice.id, c.id) << c.what;
        }
        EXPECT_EQ(choice.source, c.source) << c.what;
    }
}

TEST(WindowChoice, SaysInOneLineWhyItCannot) {
    using Env = std::map<std::string, std::string>;
    const struct {
        bool root;
        std::optional<std::string> windowId;
        // The Wayland rows differ from the accepted one above by a single variable: with DISPLAY
        // and WAYLAND_DISPLAY set, --root succeeds if XSCREENSAVER_WINDOW names a window and is
        // refused without it.
        Env env;
        // A fragment the message must contain, not necessarily all of it, so wording around it can
        // change without touching the row.
        const char* says;
    } cases[] = {
        {true,
         {},
         {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "0xzz"}},
         "XSCREENSAVER_WINDOW must be an X window id (decimal, or hexadecimal with 0x), not \"0xzz\""},
        {false, "window", {{"DISPLAY", ":1"}}, "--window-id must be an X window id"},
        {false, "", {{"DISPLAY", ":1"}}, "not \"\""},
        {false, "0", {{"DISPLAY", ":1"}}, "not \"0\""},
        {true, {}, {}, "cannot open the X display: DISPLAY is not set"},
        {true, {}, {{"DISPLAY", ""}}, "DISPLAY is not set"},
        {true, {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, "this Wayland session has none (DISPLAY is not set)"},
        {true, {}, {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "which a Wayland session does not show"},
        {true, {}, {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, "which a Wayland session does not show"},
    };
    for (const auto& c : cases) {
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        WindowChoice choice;
        const Outcome chosen = WindowChoice::choose(c.root, c.windowId, env, choice);
        EXPECT_FALSE(chosen) << c.says;
        EXPECT_NE(chosen.why().find(c.says), std::string::npos) << chosen.why();
        EXPECT_EQ(chosen.why().find('\n'), std::string::npos) << chosen.why();
    }
}

}  // namespace
