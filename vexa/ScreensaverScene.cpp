/*
 * Runs a cube view offscreen and fits it to the host's window. step picks the dimension from the
 * elapsed time, rebuilds the cube when that changes, renews the speeds when due, then turns, draws
 * and returns the changed area. fitTo and step share scale_, which has to be applied again after
 * each rebuild.
 */
#include "ScreensaverScene.h"

#include <algorithm>
#include <cmath>

ScreensaverScene::ScreensaverScene(int fixedDimension, bool colorByAxis, unsigned seed)
    : fixedDimension_(fixedDimension) {
    view_.CreateOffscreen(CVexaView::kSceneWidth, CVexaView::kSceneHeight);
    view_.SeedRandom(seed);
    view_.colorByAxis = colorByAxis;
    view_.BuildCube(DimensionAt(Duration::zero()));
    newSpeeds(Duration::zero());
    // step clears changed_ before drawing and returns the union gathered here. The sink holds
    // this, so the object must not move; the deleted copy operations see to that.
    view_.surface().setPresentSink([this](const PixelRect& changed) { changed_.unite(changed); });
}

CPoint ScreensaverScene::Origin() {
    const double origin[2] = {0.0, 0.0};
    return CPoint{CVexaView::ProjectX(origin), CVexaView::ProjectY(origin)};
}

int ScreensaverScene::UnitPixels() {
    const double unit[2] = {1.0, 0.0};
    return CVexaView::ProjectX(unit) - Origin().x;
}

double ScreensaverScene::LargestScale() {
    const CPoint origin = Origin();
    return static_cast<double>(std::min(origin.x, origin.y) - kPenRoom) / UnitPixels();
}

ScreensaverScene::Fit ScreensaverScene::FitWindow(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Radii of the unit circle in window pixels. Each zoom step makes every
    // line thicker, so a figure that fills a little less is the better choice.
    const double halfSide = std::min(width, height) / 2.0;
    const double largest = UnitPixels() * LargestScale();
    Fit fit;
    // If halfSide were 540 and largest 200, 0.8 * 540 / 200 = 2.16 would round up to zoom 3, and
    // the scale would then aim for a radius of 0.95 * 540 / 3 = 171 surface pixels.
    fit.placement.zoom = std::max(1, static_cast<int>(std::ceil(kLeastFill * halfSide / largest)));
    fit.scale = std::min(kFill * halfSide / (UnitPixels() * fit.placement.zoom), LargestScale());
    // The origin's pixel block sits in the middle of the window.
    const CPoint origin = Origin();
    fit.placement.offsetX = (width - fit.placement.zoom) / 2 - origin.x * fit.placement.zoom;
    fit.placement.offsetY = (height - fit.placement.zoom) / 2 - origin.y * fit.placement.zoom;
    return fit;
}

int ScreensaverScene::DimensionAt(Duration elapsed) const {
    if (fixedDimension_) return fixedDimension_;
    // Dimensions 3 to 14 make 12 turns of 30 seconds, so at 360 seconds 12 % 12 = 0 starts again
    // at 3.
    const auto turns = std::max<Duration::rep>(elapsed / kDimensionTime, 0);
    return kFirstDimension + static_cast<int>(turns % (kLastDimension - kFirstDimension + 1));
}

FrameSource::Placement ScreensaverScene::fitTo(int width, int height) {
    const Fit fit = FitWindow(width, height);
    if (fit.scale != scale_) {
        // The shapes already carry scale_, so only the ratio is applied: going from 0.5 to 0.75
        // multiplies by 1.5.
        for (int s = 0; s < view_.shapeCount; ++s)
            view_.ScaleShape(s, fit.scale / scale_);
        scale_ = fit.scale;
    }
    return fit.placement;
}

void ScreensaverScene::newSpeeds(Duration elapsed) {
    for (double& angle : view_.planeAngles)
        angle = view_.RandomAngle();
    const Duration spread = kLongestSpeedTime - kShortestSpeedTime;
    nextSpeeds_ =
        elapsed + kShortestSpeedTime + std::chrono::duration_cast<Duration>(spread * (view_.Random() / 32767.0));
}

PixelRect ScreensaverScene::step(Duration elapsed) {
    if (const int n = DimensionAt(elapsed); n != view_.dimension) {
        // A rebuild brings the shapes back to unit size.
        view_.BuildCube(n);
        for (int s = 0; s < view_.shapeCount; ++s)
            view_.ScaleShape(s, scale_);
    }
    if (elapsed >= nextSpeeds_) newSpeeds(elapsed);
    view_.RotateStep();
    changed_ = {};
    view_.DrawScene();
    return changed_;
}
