// The scene as the screensaver display mode shows it: fitted to any window,
// through the dimensions over time, and drawn with the view's own pixels.
#include "ScreensaverScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr uint32_t kCube = 0x00C800;

// The window pixels a scene pixel lands on, by the placement's rule.
int WindowX(const FrameSource::Placement& p, double sceneX) { return p.offsetX + static_cast<int>(sceneX * p.zoom); }
int WindowY(const FrameSource::Placement& p, double sceneY) { return p.offsetY + static_cast<int>(sceneY * p.zoom); }

TEST(ScreensaverScene, EveryWindowSizeShowsTheWholeFigureCentredAndLarge) {
    const struct {
        int width, height, zoom;
    } windows[] = {
        {1, 1, 1},       {16, 9, 1},      {320, 200, 1},   {640, 480, 1},   {800, 600, 1},   {1024, 768, 1},
        {1280, 800, 1},  {1366, 768, 1},  {1280, 1024, 2}, {1920, 1080, 2}, {1920, 1200, 2}, {2560, 1440, 2},
        {3840, 2160, 3}, {7680, 4320, 5}, {600, 2000, 1},  {2000, 601, 1},  {731, 731, 1},
    };
    const CPoint origin = ScreensaverScene::Origin();
    const int unit = ScreensaverScene::UnitPixels();
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        const ScreensaverScene::Fit fit = ScreensaverScene::FitWindow(w.width, w.height);
        const FrameSource::Placement& p = fit.placement;
        EXPECT_EQ(p.zoom, w.zoom);
        EXPECT_GT(fit.scale, 0.0);
        // The figure stays where DrawScene draws: right of and below (0, 0).
        EXPECT_LE(fit.scale, ScreensaverScene::LargestScale());
        const double sceneRadius = unit * fit.scale;
        EXPECT_GE(origin.y - sceneRadius, ScreensaverScene::kPenRoom - 1e-9);
        // The unit circle fills kLeastFill to kFill of the smaller side, in
        // window pixels; kFill unless the largest scale stops it.
        const double side = std::min(w.width, w.height);
        const double filled = 2 * sceneRadius * p.zoom / side;
        EXPECT_GE(filled, ScreensaverScene::kLeastFill - 1e-9);
        EXPECT_LE(filled, ScreensaverScene::kFill + 1e-9);
        if (filled < ScreensaverScene::kFill - 1e-9) {
            EXPECT_DOUBLE_EQ(fit.scale, ScreensaverScene::LargestScale());
        }
        // The smallest zoom that does it: one less could not fill kLeastFill.
        if (p.zoom > 1) {
            EXPECT_LT(2 * (p.zoom - 1) * unit * ScreensaverScene::LargestScale(), ScreensaverScene::kLeastFill * side);
        }
        // The origin's block sits in the middle of the window.
        const int centreX = p.offsetX + origin.x * p.zoom, centreY = p.offsetY + origin.y * p.zoom;
        EXPECT_LE(std::abs(2 * centreX + p.zoom - w.width), 1);
        EXPECT_LE(std::abs(2 * centreY + p.zoom - w.height), 1);
        // And the circle's extreme points are inside the window (a window a
        // few pixels wide has no room for the margin's rounding).
        if (side < 100) continue;
        EXPECT_GE(WindowX(p, origin.x - sceneRadius), 0);
        EXPECT_LE(WindowX(p, origin.x + sceneRadius + 1), w.width);
        EXPECT_GE(WindowY(p, origin.y - sceneRadius), 0);
        EXPECT_LE(WindowY(p, origin.y + sceneRadius + 1), w.height);
    }
}

TEST(ScreensaverScene, GoesThroughTheDimensionsUnlessOneIsFixed) {
    ScreensaverScene moving(0, false, 1);
    const struct {
        std::chrono::steady_clock::duration at;
        int dimension;
    } schedule[] = {
        {seconds(0), 3},        {seconds(29), 3},   {seconds(30), 4},  {seconds(31), 4},  {seconds(60), 5},
        {seconds(30 * 11), 14}, {seconds(359), 14}, {seconds(360), 3}, {seconds(390), 4}, {milliseconds(-5), 3},
    };
    for (const auto& s : schedule)
        EXPECT_EQ(moving.DimensionAt(s.at), s.dimension)
            << std::chrono::duration_cast<milliseconds>(s.at).count() << " ms";
    EXPECT_EQ(moving.view().dimension, 3);

    // A step at a new dimension rebuilds the cube at the size the window gave it.
    moving.fitTo(640, 480);
    const double scale = moving.scale();
    moving.step(seconds(31));
    ASSERT_EQ(moving.view().dimension, 4);
    double largest = 0;
    const Shape& cube = moving.view().shapes[0];
    for (int v = 0; v < cube.vertexCount; ++v) {
        double r = 0;
        for (int k = 0; k < 4; ++k)
            r +=
                cube.vertices[static_cast<std::size_t>(v) * 4 + k] * cube.vertices[static_cast<std::size_t>(v) * 4 + k];
        largest = std::max(largest, std::sqrt(r));
    }
    EXPECT_NEAR(largest, scale, 1e-9);

    for (int n : {2, 7, 14}) {
        ScreensaverScene fixed(n, false, 1);
        for (auto at : {seconds(0), seconds(30), seconds(3600)}) {
            fixed.step(at);
            EXPECT_EQ(fixed.view().dimension, n);
        }
    }
}

TEST(ScreensaverScene, NewRandomSpeedsNowAndThen) {
    ScreensaverScene scene(5, false, 7);
    const auto anglesNow = [&] {
        return std::vector<double>(scene.view().planeAngles, scene.view().planeAngles + CVexaView::kAngleCount);
    };
    const std::vector<double> first = anglesNow();
    // Speeds as the Space key draws them, in both directions.
    for (double a : first)
        EXPECT_LE(std::abs(a), -CVexaView::kRandomAmplitude / 2 + 1e-12);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](double a) { return a > 0; }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](double a) { return a < 0; }));

    // Not before the shortest pause, and again by the longest.
    scene.step(ScreensaverScene::kShortestSpeedTime - milliseconds(10));
    EXPECT_EQ(anglesNow(), first);
    scene.step(ScreensaverScene::kLongestSpeedTime);
    const std::vector<double> second = anglesNow();
    EXPECT_NE(second, first);
    scene.step(ScreensaverScene::kLongestSpeedTime * 2 + milliseconds(10));
    EXPECT_NE(anglesNow(), second);
}

// What the display mode shows is the view's own picture: the same scene
// turned the same way, drawn by DrawScene, gives the same pixels.
TEST(ScreensaverScene, DrawsTheViewsOwnPixels) {
    for (const bool byAxis : {false, true}) {
        SCOPED_TRACE(byAxis ? "coloured by axis" : "plain");
        ScreensaverScene scene(6, byAxis, 3);
        scene.fitTo(1920, 1200);
        CVexaView view;
        view.CreateOffscreen(CVexaView::kSceneWidth, CVexaView::kSceneHeight);
        view.colorByAxis = byAxis;
        view.BuildCube(6);
        std::copy(scene.view().planeAngles, scene.view().planeAngles + CVexaView::kAngleCount, view.planeAngles);
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, scene.scale());
        for (int k = 0; k < 3; ++k) {
            const PixelRect changed = scene.step(milliseconds(10 * k));
            view.RotateStep();
            view.DrawScene();
            EXPECT_FALSE(changed.empty());
        }
        const PixelBuffer& a = scene.surface();
        const PixelBuffer& b = view.surface();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4), 0);
    }
}

// The rectangle a step reports holds every pixel that changed.
TEST(ScreensaverScene, AStepReportsEveryPixelItChanged) {
    ScreensaverScene scene(8, false, 11);
    scene.fitTo(1024, 768);
    scene.step(milliseconds(0));
    const PixelBuffer& surface = scene.surface();
    for (int k = 1; k <= 20; ++k) {
        const std::vector<uint32_t> before(surface.data(), surface.data() + surface.width() * surface.height());
        const PixelRect changed = scene.step(milliseconds(10 * k));
        int differing = 0;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x) {
                if (surface.pixel(x, y) == before[static_cast<std::size_t>(y) * surface.width() + x]) continue;
                ++differing;
                ASSERT_TRUE(x >= changed.left && x < changed.right && y >= changed.top && y < changed.bottom)
                    << "step " << k << ": " << x << "," << y << " changed outside the reported rectangle";
            }
        EXPECT_GT(differing, 0) << "step " << k;
    }
    // The cube is there, in its colour, at the window's scale.
    int cube = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            cube += surface.pixel(x, y) == kCube;
    EXPECT_GT(cube, 1000);
}

// Refitting to another window changes the figure's size, not its shape.
TEST(ScreensaverScene, FollowsTheWindowsSize) {
    ScreensaverScene scene(4, false, 5);
    const auto radius = [&] {
        const Shape& axes = scene.view().shapes[1];
        double r = 0;
        for (int k = 0; k < 4; ++k)
            r += axes.vertices[static_cast<std::size_t>(k)] * axes.vertices[static_cast<std::size_t>(k)];
        return std::sqrt(r);
    };
    for (const auto& [w, h] : {std::pair{640, 480}, {1920, 1200}, {300, 200}, {640, 480}}) {
        scene.fitTo(w, h);
        EXPECT_NEAR(radius(), ScreensaverScene::FitWindow(w, h).scale, 1e-9) << w << "x" << h;
        scene.step(milliseconds(0));
    }
}

}  // namespace
