// The screensaver display mode in a real X server: vexa draws into a window
// it is handed (as an X screensaver hands one over) or into the root window,
// follows that window, and ends when told to or when the window goes.
#include "VexaProcess.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kCube = 0x00C800;
constexpr uint32_t kStatus = 0x008000;
constexpr uint32_t kBlack = 0x000000;

std::string Hex(Window w) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", w);
    return text;
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty while right < left
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where pixels of `color` are in the image.
Box Find(const WindowImage& image, uint32_t color) {
    Box box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) == color) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class ScreensaverMode : public ::testing::Test {
protected:
    XSession x{"1280x1024x24"};

    void SetUp() override { ASSERT_TRUE(x.ok()) << "Xvfb did not start"; }

    std::unique_ptr<VexaProcess> Start(const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& environment = {}) {
        auto app = std::make_unique<VexaProcess>(x.displayName(), arguments, environment);
        EXPECT_GT(app->pid(), 0);
        return app;
    }

    // Waits until `w` shows the cube; its picture then.
    WindowImage WaitForCube(Window w, VexaProcess& app, uint32_t color = kCube) {
        WindowImage shot;
        const bool shown = XSession::waitFor(
            [&] {
                shot = x.grab(w);
                return !Find(shot, color).empty() || app.waitExit(0ms).has_value();
            },
            10s);
        EXPECT_TRUE(shown && !Find(shot, color).empty()) << "no cube; stderr: " << app.standardError();
        return shot;
    }

    // The cube is symmetric about its centre, so its pixels' box is centred
    // on the origin: in the middle of the window, and filling most of its
    // smaller side without leaving it.
    void ExpectCentredAndSized(const WindowImage& shot) {
        const Box cube = Find(shot, kCube);
        ASSERT_FALSE(cube.empty());
        const int side = std::min(shot.width, shot.height);
        EXPECT_NEAR(cube.left + cube.right, shot.width, 8) << "not centred across";
        EXPECT_NEAR(cube.top + cube.bottom, shot.height, 8) << "not centred down";
        EXPECT_GT(std::max(cube.width(), cube.height()), side / 3) << "too small for the window";
        EXPECT_GE(cube.left, 0);
        EXPECT_GE(cube.top, 0);
        EXPECT_LT(cube.right, shot.width);
        EXPECT_LT(cube.bottom, shot.height);
    }

    // Ends vexa with SIGTERM as the screensaver does: within a second, with
    // status 0 and nothing said.
    void Terminate(VexaProcess& app) {
        ASSERT_FALSE(app.waitExit(0ms).has_value()) << "vexa ended by itself; stderr: " << app.standardError();
        kill(app.pid(), SIGTERM);
        const auto status = app.waitExit(1s);
        ASSERT_TRUE(status.has_value()) << "vexa did not end within a second of SIGTERM";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(app.standardError(), "");
    }
};

TEST_F(ScreensaverMode, DrawsInTheWindowItIsHandedAndNowhereElse) {
    const WindowImage screenBefore = x.grab(x.root());
    const auto windowsBefore = x.topLevelWindows();
    const int left = 200, top = 150, width = 640, height = 480;
    const Window saver = x.createWindow(left, top, width, height);
    auto app = Start({"--root", "--dimension", "5"}, {"XSCREENSAVER_WINDOW=" + Hex(saver)});

    const WindowImage first = WaitForCube(saver, *app);
    ExpectCentredAndSized(first);
    // Nothing outside the window changed, and vexa made no window of its own.
    const WindowImage screen = x.grab(x.root());
    ASSERT_EQ(screen.width, screenBefore.width);
    int outside = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int xx = 0; xx < screen.width; ++xx) {
            const bool inWindow = xx >= left && xx < left + width && y >= top && y < top + height;
            outside += !inWindow && screen.at(xx, y) != screenBefore.at(xx, y);
        }
    EXPECT_EQ(outside, 0) << "pixels changed outside the window";
    EXPECT_EQ(x.topLevelWindows().size(), windowsBefore.size() + 1);

    // It turns: a second later the picture is another.
    std::this_thread::sleep_for(1s);
    EXPECT_NE(x.grab(saver), first) << "the picture stood still";
    Terminate(*app);
}

TEST_F(ScreensaverMode, EndsWithStatusZeroWhenItsWindowIsDestroyed) {
    const Window saver = x.createWindow(0, 0, 500, 400);
    auto app = Start({"-root"}, {"XSCREENSAVER_WINDOW=" + std::to_string(saver)});
    WaitForCube(saver, *app);
    x.destroyWindow(saver);
    const auto status = app->waitExit(5s);
    ASSERT_TRUE(status.has_value()) << "vexa kept running without its window";
    EXPECT_EQ(*status, 0);
    // No protocol error reported as if it were a crash.
    EXPECT_EQ(app->standardError(), "");
}

TEST_F(ScreensaverMode, FollowsItsWindowsSize) {
    const Window saver = x.createWindow(10, 10, 800, 600);
    auto app = Start({"-window-id", Hex(saver), "--dimension", "4"});
    ExpectCentredAndSized(WaitForCube(saver, *app));
    for (const auto& [w, h] : {std::pair{300, 220}, {1200, 900}}) {
        x.resizeWindow(saver, w, h);
        WindowImage shot;
        // Once refitted, the picture is centred in the new size.
        const bool refitted = XSession::waitFor(
            [&] {
                shot = x.grab(saver);
                const Box cube = Find(shot, kCube);
                return shot.width == w && !cube.empty() && std::abs(cube.left + cube.right - w) <= 8
                       && std::abs(cube.top + cube.bottom - h) <= 8 && cube.bottom < h;
            },
            10s);
        EXPECT_TRUE(refitted) << w << "x" << h;
        ExpectCentredAndSized(shot);
        // The whole window is black but for the picture.
        int other = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int xx = 0; xx < shot.width; ++xx) {
                const uint32_t p = shot.at(xx, y);
                other += p != kBlack && p != kCube && p != kStatus && p != 0x3C3C3C;
            }
        EXPECT_EQ(other, 0) << w << "x" << h;
    }
    Terminate(*app);
}

TEST_F(ScreensaverMode, RootWithoutTheVariableDrawsOnTheRootWindow) {
    auto app = Start({"--root", "--dimension", "3"}, {"XSCREENSAVER_WINDOW"});
    ExpectCentredAndSized(WaitForCube(x.root(), *app));
    Terminate(*app);
}

TEST_F(ScreensaverMode, ColoursByAxisToo) {
    const Window saver = x.createWindow(0, 0, 600, 600);
    auto app = Start({"--root", "--dimension", "4", "--color-by-axis"}, {"XSCREENSAVER_WINDOW=" + Hex(saver)});
    std::set<uint32_t> colours;
    ASSERT_TRUE(XSession::waitFor(
        [&] {
            const WindowImage shot = x.grab(saver);
            colours = std::set<uint32_t>(shot.pixels.begin(), shot.pixels.end());
            colours.erase(kBlack);
            colours.erase(kStatus);
            return colours.size() >= 4;
        },
        10s))
        << "stderr: " << app->standardError();
    // Four axes, four colours, and none of them the plain cube's green.
    EXPECT_EQ(colours.count(kCube), 0u);
    Terminate(*app);
}

// A 16-bit screen: the pixels are converted to its layout (green 200 of 255
// is 49 of 63 there).
TEST(ScreensaverModeDepth16, DrawsInTheScreensLayout) {
    XSession x("800x600x16");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const Window saver = x.createWindow(0, 0, 400, 300);
    VexaProcess app(x.displayName(), {"--root", "--dimension", "3"}, {"XSCREENSAVER_WINDOW=" + Hex(saver)});
    constexpr uint32_t kCube565 = 49u << 5;
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            const WindowImage shot = x.grab(saver);
            return std::count(shot.pixels.begin(), shot.pixels.end(), kCube565) > 200;
        },
        10s))
        << "stderr: " << app.standardError();
    kill(app.pid(), SIGTERM);
    EXPECT_EQ(app.waitExit(5s), std::optional<int>(0));
}

// What cannot work is said in one line, and vexa ends with status 2.
TEST_F(ScreensaverMode, NamesWhatIsWrongInOneLine) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        const char* says;
    } cases[] = {
        {{"--root"}, {"XSCREENSAVER_WINDOW=0xzz"}, "vexa: XSCREENSAVER_WINDOW must be an X window id"},
        {{"--window-id", "12abc"}, {}, "vexa: --window-id must be an X window id"},
        {{"--window-id", "0x1ffffff0"}, {}, "vexa: there is no window 0x1ffffff0 (--window-id) on the X display"},
        {{"--window-id"}, {}, "vexa: --window-id needs a window id"},
        {{"--root", "--dimension", "15"}, {}, "vexa: --dimension must be a whole number from 2 to 14"},
        {{"--root", "-p", "file"}, {}, "they take no file"},
        {{"--root"}, {"DISPLAY"}, "vexa: cannot open the X display: DISPLAY is not set"},
        {{"--root"}, {"DISPLAY=:65000"}, "vexa: cannot open the X display :65000"},
        {{"--root"}, {"DISPLAY", "WAYLAND_DISPLAY=wayland-0"}, "this Wayland session has none"},
        {{"--root"}, {"WAYLAND_DISPLAY=wayland-0"}, "which a Wayland session does not show"},
    };
    for (const auto& c : cases) {
        VexaProcess app(x.displayName(), c.arguments, c.environment);
        const auto status = app.waitExit(10s);
        ASSERT_TRUE(status.has_value()) << c.says;
        EXPECT_EQ(*status, 2) << c.says;
        const std::string err = app.standardError();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
