// The window's start options: dimension, running, full screen and colours.
#include "ProgramFixture.h"
#include "VexaCommandLineInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using StartOptions = ProgramTest;

// Each row is a full start of the program, and what a row does not ask for must keep its default:
// dimension 2, no steps left, colours not by axis and a normal window.
TEST_F(StartOptions, EachOptionShapesTheFirstPicture) {
    const struct {
        std::vector<std::string> args;
        int dimension, stepsLeft;
        bool byAxis;
        int show;
    } cases[] = {
        {{}, 2, 0, false, SW_SHOW},
        {{"--dimension", "6"}, 6, 0, false, SW_SHOW},
        {{"--dimension=14"}, 14, 0, false, SW_SHOW},
        {{"--dimension", "2"}, 2, 0, false, SW_SHOW},
        {{"--run"}, 2, CVexaView::kClickSteps, false, SW_SHOW},
        {{"--color-by-axis"}, 2, 0, true, SW_SHOW},
        {{"--fullscreen"}, 2, 0, false, SW_SHOWFULLSCREEN},
        {{"--run", "--dimension", "5", "--fullscreen", "--color-by-axis"},
         5,
         CVexaView::kClickSteps,
         true,
         SW_SHOWFULLSCREEN},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        ASSERT_TRUE(Start(c.args)) << line;
        // The dimension also fixes the corner count checked below: 6 gives 64 corners and 14 gives
        // 16384.
        EXPECT_EQ(view().dimension, c.dimension) << line;
        EXPECT_EQ(view().stepsLeft, c.stepsLeft) << line;
        EXPECT_EQ(view().colorByAxis, c.byAxis) << line;
        EXPECT_EQ(host.window(frame())->showCommand, c.show) << line;
        // What is shown is what the status line says.
        EXPECT_EQ(view().shapes[0].vertexCount, 1 << c.dimension) << line;
        // Called by hand so that each row gets a new application and settings folder. SetUp must
        // come last, because the framework runs TearDown once more after the test. The host is a
        // member of the fixture and is carried from row to row.
        TearDown();
        SetUp();
    }
}

// Each text is searched for as a part of the error output, so a row may give just the end of the
// message. An empty value, as in "--dimension=", is quoted back as a bad number, while a missing
// one has its own message. A following option such as --run is not taken as the value.
TEST_F(StartOptions, ABadDimensionStopsTheStartWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--dimension", "15"}, "--dimension must be a whole number from 2 to 14, not \"15\""},
        {{"--dimension", "1"}, "not \"1\""},
        {{"--dimension", "5x"}, "not \"5x\""},
        {{"--dimension="}, "not \"\""},
        {{"--dimension"}, "--dimension needs a number from 2 to 14"},
        {{"--dimension", "--run"}, "--dimension needs a number"},
    };
    for (const auto& c : cases) {
        // Capture starts before Start, which writes the message, and ends before the checks, so
        // that their own output is not swallowed.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Start(c.args)) << c.says;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(app->m_nExitCode, 2) << c.says;
        // The start stops before any window is made, so view() and frame() must not be used in
        // this test.
        EXPECT_EQ(app->m_pMainWnd, nullptr) << c.says;
        TearDown();
        SetUp();
    }
}

TEST_F(StartOptions, UnknownOptionsAreStillOnlyReported) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start({"--spin", "--run"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown option --spin ignored"), std::string::npos);
    // The unknown option comes first, so this shows that reading goes on past it and --run still
    // takes effect.
    EXPECT_EQ(view().stepsLeft, CVexaView::kClickSteps);
}

// Started full screen, F11 switches and Escape leaves; otherwise both keys are
// left alone as before.
TEST_F(StartOptions, FullScreenKeysOnlyInFullScreenMode) {
    ASSERT_TRUE(Start({"--fullscreen"}));
    // Looks the window up afresh on each call, so every check sees the state after the latest key.
    const auto shown = [&] { return host.window(frame())->showCommand; };
    host.keyDown(VK_ESCAPE);
    EXPECT_EQ(shown(), SW_RESTORE);
    // A second Escape changes nothing: it only leaves full screen and never enters it, unlike F11,
    // which goes both ways.
    host.keyDown(VK_ESCAPE);
    EXPECT_EQ(shown(), SW_RESTORE);
    host.keyDown(VK_F11);
    EXPECT_EQ(shown(), SW_SHOWFULLSCREEN);
    host.keyDown(VK_F11);
    EXPECT_EQ(shown(), SW_RESTORE);
    // Back to full screen first, so that Escape is also tried after F11 has switched the mode on.
    host.keyDown(VK_F11);
    host.keyDown(VK_ESCAPE);
    EXPECT_EQ(shown(), SW_RESTORE);
    TearDown();
    SetUp();

    ASSERT_TRUE(Start());
    host.keyDown(VK_F11);
    host.keyDown(VK_ESCAPE);
    // Still the command from start-up: SW_RESTORE here would mean that a key had been acted on.
    EXPECT_EQ(host.window(frame())->showCommand, SW_SHOW);
}

// The screensaver display mode's switches, in both spellings screensavers use,
// and what they cannot go with.
TEST(DisplayModeOptions, AreReadInBothSpellings) {
    // Dimension 0 stands for not given, and a refused value such as 1 leaves it at 0. An empty
    // windowId means no usable id was read. In the row "--window-id", "--root" the second word is
    // not swallowed as the id, so root is set although the start fails.
    const struct {
        std::vector<std::string> args;
        bool root;
        std::optional<std::string> windowId;
        int dimension;
        bool byAxis;
        const char* error;  // part of the start error, or "" for none
    } cases[] = {
        {{}, false, {}, 0, false, ""},
        {{"--root"}, true, {}, 0, false, ""},
        {{"-root"}, true, {}, 0, false, ""},
        {{"--window-id", "0x1a00005"}, false, "0x1a00005", 0, false, ""},
        {{"-window-id", "27262981"}, false, "27262981", 0, false, ""},
        {{"--window-id=0x7"}, false, "0x7", 0, false, ""},
        {{"--root", "--dimension", "9", "--color-by-axis"}, true, {}, 9, true, ""},
        // The id is checked where it is used; here it is only kept.
        {{"--window-id", "junk"}, false, "junk", 0, false, ""},
        {{"--window-id"}, false, {}, 0, false, "--window-id needs a window id"},
        {{"--window-id", "--root"}, true, {}, 0, false, "--window-id needs a window id"},
        {{"--root", "--dimension", "1"}, true, {}, 0, false, "--dimension must be a whole number"},
        {{"--root", "cube.vexa"}, true, {}, 0, false, "they take no file"},
        {{"-window-id", "5", "-p", "cube.vexa"}, false, "5", 0, false, "they take no file"},
        {{"--root", "-Unregister"}, true, {}, 0, false, "-Unregister"},
        // Without the display mode a file is as welcome as ever.
        {{"cube.vexa"}, false, {}, 0, false, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        // Only the parser is under test, so no application or host is needed, and a new object per
        // row keeps rows apart.
        CVexaCommandLineInfo info;
        info.ParseAll(c.args);
        EXPECT_EQ(info.root(), c.root) << line;
        EXPECT_EQ(info.windowId(), c.windowId) << line;
        // Either switch alone turns the display mode on.
        EXPECT_EQ(info.displayMode(), c.root || c.windowId.has_value()) << line;
        EXPECT_EQ(info.dimension(), c.dimension) << line;
        EXPECT_EQ(info.colorByAxis(), c.byAxis) << line;
        // Parsing itself does not stop at a conflict; canStart gives the verdict once all
        // arguments are read, so the values above can be checked even in rows that fail.
        const Outcome start = info.canStart();
        if (*c.error) {
            EXPECT_NE(start.why().find(c.error), std::string::npos) << line << ": " << start.why();
        } else {
            EXPECT_EQ(start.why(), "") << line;
        }
        // Start errors are kept apart from m_errors, which stays empty even in failing rows. The
        // call to front() is evaluated only when the check fails, and then the list has an entry.
        EXPECT_TRUE(info.m_errors.empty()) << line << ": " << info.m_errors.front();
    }
}

}  // namespace
