// vexa on the desktops a Linux user has besides a plain X screen: as a native
// client of a Wayland compositor, and on a high-resolution screen where Qt
// scales the window, with the scene's pixels kept crisp.
#include "VexaProcess.h"
#include "WaylandSession.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kCube = 0x00C800;
constexpr uint32_t kAxes = 0x3C3C3C;
constexpr uint32_t kStatus = 0x008000;
constexpr uint32_t kBlack = 0x000000;

// The start square's outline spans scene pixels 186 … 613 across and
// 136 … 563 down, drawn 2 pixels wide.
constexpr int kSquareLeft = 186, kSquareTop = 136, kSquareSide = 426;

struct Point {
    int x = 0, y = 0;
};

// The client-area origin of a view showing the start square at `scale`
// device pixels per scene pixel: the first pixel, row by row, from which the
// square's four corners are green. Nothing when the square is not shown.
std::optional<Point> StartSquareOrigin(const WindowImage& image, double scale) {
    const int side = static_cast<int>(std::lround(kSquareSide * scale));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) == kCube && image.at(x + side, y) == kCube && image.at(x, y + side) == kCube
                && image.at(x + side, y + side) == kCube)
                return Point{x - static_cast<int>(std::lround(kSquareLeft * scale)),
                             y - static_cast<int>(std::lround(kSquareTop * scale))};
    return std::nullopt;
}

TEST(VexaWayland, ComesUpAsANativeClientStaysUpAndEnds) {
    WaylandSession wayland;
    ASSERT_TRUE(wayland.ok()) << "weston did not start";
    // No X display to fall back on: the window can only be a Wayland one.
    std::vector<std::string> environment = {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY=" + wayland.socketName(),
                                            "XDG_RUNTIME_DIR=" + wayland.runtimeDir()};
    // In the sanitizer build: Mesa's EGL, which Qt's Wayland platform loads,
    // leaves a buffer of its software driver's at exit, and the driver is
    // unloaded by then. Only the slow unwinder records the allocation's way
    // through libEGL_mesa, which the suppressions name.
    if (const char* leakOptions = std::getenv("LSAN_OPTIONS"))
        environment.push_back(std::string("LSAN_OPTIONS=") + leakOptions + ":fast_unwind_on_malloc=0");
    VexaProcess app("", {}, environment);
    WindowImage shot;
    std::optional<Point> origin;
    ASSERT_TRUE(XSession::waitFor(
        [&] {
            shot = wayland.screenshot();
            origin = StartSquareOrigin(shot, 1.0);
            return origin.has_value() || app.waitExit(0ms).has_value();
        },
        20s))
        << "the start picture never showed; stderr: " << app.standardError();
    ASSERT_TRUE(origin.has_value()) << "vexa ended; stderr: " << app.standardError();
    const auto at = [&](int vx, int vy) { return shot.at(origin->x + vx, origin->y + vy); };
    for (auto [vx, vy] : {std::pair{187, 137}, {612, 137}, {187, 562}, {612, 562}})
        EXPECT_EQ(at(vx, vy), kCube) << vx << "," << vy;
    EXPECT_EQ(at(300, 250), kBlack);
    EXPECT_EQ(at(550, 350), kAxes);
    int status = 0;
    for (int y = 50; y < 70; ++y)
        for (int x = 0; x < 250; ++x)
            status += at(x, y) == kStatus;
    EXPECT_GT(status, 100) << "no status line";

    std::this_thread::sleep_for(2s);
    ASSERT_FALSE(app.waitExit(0ms).has_value()) << "vexa ended by itself; stderr: " << app.standardError();
    // A session ending sends SIGTERM: vexa closes as Exit does, not by a
    // crash, and has reported nothing (no protocol error, no Qt warning).
    kill(app.pid(), SIGTERM);
    const auto ended = app.waitExit(5s);
    ASSERT_TRUE(ended.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*ended, 0);
    EXPECT_EQ(app.standardError(), "");
}

// The frame at Qt scale factor `scale` on a screen large enough for the whole
// square; the view's origin in device pixels and the frame's picture.
struct ScaledStart {
    Point origin;
    WindowImage shot;
};

std::optional<ScaledStart> StartScaled(XSession& x, const char* scale, double factor) {
    VexaProcess app(x.displayName(), {}, {std::string("QT_SCALE_FACTOR=") + scale});
    Window frame = 0;
    XSession::waitFor(
        [&] {
            for (Window w : x.windowsOf(app.pid()))
                if (x.windowTitle(w) == "Untitled - vexa") frame = w;
            return frame != 0;
        },
        10s);
    if (!frame) return std::nullopt;
    ScaledStart start;
    std::optional<Point> origin;
    XSession::waitFor(
        [&] {
            start.shot = x.grab(frame);
            origin = StartSquareOrigin(start.shot, factor);
            return origin.has_value();
        },
        10s);
    if (!origin) return std::nullopt;
    // A freshly mapped window may still be settling: take two grabs that agree.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(200ms);
        const WindowImage again = x.grab(frame);
        if (again == start.shot) break;
        start.shot = again;
    }
    origin = StartSquareOrigin(start.shot, factor);
    if (!origin) return std::nullopt;
    start.origin = *origin;
    return start;
}

TEST(VexaHiDpi, ScaledSceneStaysCrisp) {
    XSession x("3200x2000x24");
    ASSERT_TRUE(x.ok());
    const auto plain = StartScaled(x, "1", 1.0);
    ASSERT_TRUE(plain.has_value()) << "no start square at scale 1";

    struct Case {
        const char* scale;
        double factor;
    } cases[] = {{"2", 2.0}, {"1.5", 1.5}};
    for (const Case& c : cases) {
        const auto start = StartScaled(x, c.scale, c.factor);
        ASSERT_TRUE(start.has_value()) << "no start square at scale " << c.scale;
        const WindowImage& shot = start->shot;
        const Point o = start->origin;
        // The menu bar above the view grows with the scale as Qt draws it.
        EXPECT_NEAR(o.y, plain->origin.y * c.factor, 3) << c.scale;

        // Every device pixel over the square's outline and inside it is a
        // colour of the scene: nothing blended, nothing smoothed.
        const int left = o.x + static_cast<int>(kSquareLeft * c.factor);
        const int top = o.y + static_cast<int>(kSquareTop * c.factor);
        const int right = o.x + static_cast<int>(std::ceil((kSquareLeft + kSquareSide + 2) * c.factor));
        const int bottom = o.y + static_cast<int>(std::ceil((kSquareTop + kSquareSide + 2) * c.factor));
        int blended = 0;
        for (int yy = top; yy < bottom; ++yy)
            for (int xx = left; xx < right; ++xx) {
                const uint32_t p = shot.at(xx, yy);
                blended += p != kCube && p != kBlack && p != kAxes;
            }
        EXPECT_EQ(blended, 0) << "scale " << c.scale << ": pixels that are neither cube, axes nor background";
        if (c.factor != 2.0) continue;

        // At 2 each scene pixel is a 2 x 2 block: the corner (187, 137)
        // covers device pixels 374..375 x 274..275 of the client area.
        for (int dy : {274, 275})
            for (int dx : {374, 375})
                EXPECT_EQ(shot.at(o.x + dx, o.y + dy), kCube) << dx << "," << dy;
        int ragged = 0;
        for (int sy = kSquareTop - 2; sy < kSquareTop + kSquareSide + 4; ++sy)
            for (int sx = kSquareLeft - 2; sx < kSquareLeft + kSquareSide + 4; ++sx) {
                const uint32_t p = shot.at(o.x + 2 * sx, o.y + 2 * sy);
                ragged += shot.at(o.x + 2 * sx + 1, o.y + 2 * sy) != p || shot.at(o.x + 2 * sx, o.y + 2 * sy + 1) != p
                          || shot.at(o.x + 2 * sx + 1, o.y + 2 * sy + 1) != p;
            }
        EXPECT_EQ(ragged, 0) << "scene pixels that are not whole 2 x 2 blocks";
    }
}

}  // namespace
