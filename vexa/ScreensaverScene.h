#pragma once
// The scene as a screensaver shows it: the view's own cube, turning forever at
// one step per 10 ms with new random speeds now and then, through the
// dimensions one after another unless one is fixed, drawn by DrawScene into an
// offscreen view and fitted to whatever window the host shows it in.
#include "core/FrameSource.h"
#include "vexaView.h"

#include <chrono>
#include <string>

class ScreensaverScene : public FrameSource {
public:
    using Duration = std::chrono::steady_clock::duration;

    // Without a fixed dimension the cube goes kFirstDimension, ...,
    // kLastDimension and then starts again, one every kDimensionTime.
    static constexpr int kFirstDimension = 3;
    static constexpr int kLastDimension = CVexaView::kMaxDimension;
    static constexpr Duration kDimensionTime = std::chrono::seconds(30);
    // New random speeds (as the Space key draws them) come after a pause
    // drawn from this range.
    static constexpr Duration kShortestSpeedTime = std::chrono::seconds(5);
    static constexpr Duration kLongestSpeedTime = std::chrono::seconds(15);
    // The unit circle, which holds every vertex of an unscaled scene, takes
    // this share of the window's smaller side, or less, down to kLeastFill,
    // where that keeps the picture at a smaller zoom.
    static constexpr double kFill = 0.95;
    static constexpr double kLeastFill = 0.8;
    // Room kept between the figure's circle and the surface's edge for the
    // cube's pen.
    static constexpr int kPenRoom = 3;

    // `fixedDimension` 0 moves through the dimensions; 2 .. 14 shows only
    // that one. `seed` starts the random speeds.
    ScreensaverScene(int fixedDimension, bool colorByAxis, unsigned seed);
    ScreensaverScene(const ScreensaverScene&) = delete;
    ScreensaverScene& operator=(const ScreensaverScene&) = delete;

    Placement fitTo(int width, int height) override;
    PixelRect step(Duration elapsed) override;
    PixelBuffer& surface() override { return view_.surface(); }
    Duration period() const override { return std::chrono::milliseconds(CVexaView::kTimerPeriodMs); }
    std::string describe() const override { return "dim=" + std::to_string(view_.dimension); }

    // How a window of width x height shows the scene, centred: the smallest
    // whole zoom with which the figure, scaled by `scale` (at most
    // LargestScale()), fills at least kLeastFill of the window's smaller side,
    // and the scale with which it fills kFill, or as much as it can.
    struct Fit {
        Placement placement;
        double scale = 1.0;
    };
    static Fit FitWindow(int width, int height);

    // The dimension shown `elapsed` after the start.
    int DimensionAt(Duration elapsed) const;
    // DrawScene projects at fixed device coordinates, the origin at
    // (Origin().x, Origin().y) and the unit circle UnitPixels() around it;
    // nothing is drawn left of or above the surface. The largest scale whose
    // figure stays on the surface.
    static CPoint Origin();
    static int UnitPixels();
    static double LargestScale();
    const CVexaView& view() const { return view_; }
    // The size factor the shapes carry since their last rebuild.
    double scale() const { return scale_; }

private:
    void newSpeeds(Duration elapsed);

    CVexaView view_;
    int fixedDimension_ = 0;
    double scale_ = 1.0;
    Duration nextSpeeds_{};
    PixelRect changed_{};
};
