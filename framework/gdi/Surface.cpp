/*
 * Keeps a pixel buffer in step with a record of its last whole-surface fill, clamping negative
 * sizes to zero. Non-empty changed rectangles go to the sink, if one is set.
 */
#include "Surface.h"

#include <algorithm>

void Surface::resizeAndErase(int width, int height, uint32_t background) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, background);
    fill_ = FillRecord{true, PixelRect{0, 0, width_, height_}, background, {}};
}

void Surface::erase(uint32_t background) {
    std::fill(pixels_.begin(), pixels_.end(), background);
    fill_ = FillRecord{true, PixelRect{0, 0, width_, height_}, background, {}};
}

void Surface::present(const PixelRect& changed) const {
    if (sink_ && !changed.empty()) sink_(changed);
}
