#pragma once
// The pixels of one window's client area (32-bit xRGB), owned by the window.
// Drawing goes straight into it; whoever shows the window is told which part
// changed through the sink.
#include "PixelView.h"

#include <cstdint>
#include <functional>
#include <vector>

class PixelBuffer {
public:
    using PresentSink = std::function<void(const PixelRect&)>;

    // Resizes to width x height and fills everything with `background`
    // (0x00RRGGBB), as the window system erases a resized window.
    void resizeAndErase(int width, int height, uint32_t background);
    void erase(uint32_t background);
    // Fills `part` (clipped to the surface) with `background`, as the window
    // system erases an uncovered part of a window.
    void erase(const PixelRect& part, uint32_t background);

    PixelView view() { return {pixels_.data(), width_, height_, width_}; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const uint32_t* data() const { return pixels_.data(); }

    // What is known of the pixels: `area` was last filled with `pixel`, and
    // since then only `drawn` (inside `area`) may have changed. Lets a fill
    // that repeats the last one rewrite only what was drawn over it.
    struct FillRecord {
        bool valid = false;
        PixelRect area;
        uint32_t pixel = 0;
        PixelRect drawn;
    };
    FillRecord& fillRecord() { return fill_; }

    // Called when a drawing context is released with the area it touched.
    void setPresentSink(PresentSink sink) { sink_ = std::move(sink); }
    void present(const PixelRect& changed) const;

private:
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    PresentSink sink_;
    FillRecord fill_;
};
