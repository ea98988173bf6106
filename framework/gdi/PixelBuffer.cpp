/*
 * Fills the window's pixels whole or in part and keeps the fill record in step: a whole fill
 * renews it, a partial one invalidates it.
 */
#include "PixelBuffer.h"

#include <algorithm>

void PixelBuffer::resizeAndErase(int width, int height, uint32_t background) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Negative sizes are 0 by now, which leaves an empty buffer.
    pixels_.assign(static_cast<std::size_t>(width_) * height_, background);
    fill_ = FillRecord{true, PixelRect{0, 0, width_, height_}, background, {}};
}

void PixelBuffer::erase(uint32_t background) {
    std::fill(pixels_.begin(), pixels_.end(), background);
    fill_ = FillRecord{true, PixelRect{0, 0, width_, height_}, background, {}};
}

void PixelBuffer::erase(const PixelRect& part, uint32_t background) {
    PixelRect clipped = part;
    clipped.intersect({0, 0, width_, height_});
    // A part wholly outside changes no pixel, so the fill record stays valid; clipping also keeps
    // the row pointers below inside pixels_.
    if (clipped.empty()) return;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        std::fill(row + clipped.left, row + clipped.right, background);
    }
    // The last fill's area may no longer hold its pixel everywhere.
    fill_.valid = false;
}

void PixelBuffer::present(const PixelRect& changed) const {
    if (sink_ && !changed.empty()) sink_(changed);
}
