#include "LineRasterizer.h"

#include "Check.h"
#include "ThinLineWalk.h"
#include "WideLineSpans.h"

#include <algorithm>

void DrawThinLine(const PixelSurface& surface, int x0, int y0, int x1, int y1, uint32_t pixel) {
    if (!surface.pixels) return;
    ThinLineWalk(x0, y0, x1, y1, surface.bounds()).forEach([&](int x, int y) { surface.at(x, y) = pixel; });
}

void DrawWideLine(const PixelSurface& surface, int x0, int y0, int x1, int y1, int width, uint32_t pixel) {
    if (width <= 1) {
        DrawThinLine(surface, x0, y0, x1, y1, pixel);
        return;
    }
    if (!surface.pixels) return;
    WideLineSpans(x0, y0, x1, y1, width).forEachSpan(surface.bounds(), [&](int y, int left, int right) {
        std::fill_n(&surface.at(left, y), right - left + 1, pixel);
    });
}

PixelRect LineBounds(int x0, int y0, int x1, int y1, int width, const PixelRect& clip) {
    if (width <= 1) return ThinLineWalk(x0, y0, x1, y1, clip).bounds();
    PixelRect box;
    WideLineSpans(x0, y0, x1, y1, width).forEachSpan(clip, [&](int y, int left, int right) {
        box.unite({left, y, right + 1, y + 1});
    });
    return box;
}

void StrokeBatch::begin(const PixelSurface& surface, int width, uint32_t pixel) {
    surface_ = surface;
    if (!surface_.pixels) surface_.width = surface_.height = 0;
    width_ = width;
    pixel_ = pixel;
    active_ = true;
    pending_ = {};
    longStrokes_ = 0;
    fullTiles_ = 0;
    covered_ = false;
    mask_.reset(surface_.width, surface_.height);
    stamps_.setLayout(mask_.tilesPerRow());
}

void StrokeBatch::add(int x0, int y0, int x1, int y1) {
    VEXA_CHECK(active_);
    if (surface_.width <= 0 || surface_.height <= 0) return;
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    if (!StrokeStampCache::fits(dx, dy, width_)) {
        addSpans(x0, y0, x1, y1);
        return;
    }
    const StrokeStampCache::Stamp* stamp = stamps_.lookup(int(dx), int(dy), width_, x0 & 7, y0 & 7);
    if (!stamp) {
        applyPending();  // building a stamp may move or drop the pending one's tiles
        stamp = stamps_.find(int(dx), int(dy), width_, x0 & 7, y0 & 7);
        if (!stamp) {
            addSpans(x0, y0, x1, y1);
            return;
        }
    }
    const int bx = x0 >> 3, by = y0 >> 3;
    const int tx0 = bx + stamp->minTx, tx1 = bx + stamp->maxTx;
    const int ty0 = by + stamp->minTy, ty1 = by + stamp->maxTy;
    if (tx0 < 0 || tx1 >= mask_.tilesPerRow() || ty0 < 0 || ty1 >= mask_.tileRows()) {
        addClippedStamp(*stamp, x0, y0);
        return;
    }
    const uint32_t first = stamp->first, count = stamp->padded;
    __builtin_prefetch(stamps_.bits() + first);
    __builtin_prefetch(stamps_.bits() + first + count - 1);
    __builtin_prefetch(stamps_.offsets() + first);
    applyPending();
    pending_ = {mask_.tiles() + static_cast<ptrdiff_t>(by) * mask_.tilesPerRow() + bx, first, count};
    mask_.touch(tx0, ty0, tx1, ty1);
}

void StrokeBatch::applyPending() {
    const uint64_t* bits = stamps_.bits() + pending_.first;
    const int32_t* offsets = stamps_.offsets() + pending_.first;
    for (uint32_t k = 0; k < pending_.count; k += StrokeStampCache::kGroup)
        for (int j = 0; j < StrokeStampCache::kGroup; ++j)
            pending_.base[offsets[k + j]] |= bits[k + j];
    pending_.count = 0;
}

void StrokeBatch::addClippedStamp(const StrokeStampCache::Stamp& stamp, int x0, int y0) {
    const uint64_t* bits = stamps_.bits() + stamp.first;
    const int8_t* tileXY = stamps_.tiles() + 2 * size_t(stamp.first);
    const int bx = x0 >> 3, by = y0 >> 3;
    for (uint32_t k = 0; k < stamp.count; ++k) {
        const int tx = bx + tileXY[2 * k], ty = by + tileXY[2 * k + 1];
        if (tx < 0 || tx >= mask_.tilesPerRow() || ty < 0 || ty >= mask_.tileRows()) continue;
        mask_.tiles()[static_cast<size_t>(ty) * mask_.tilesPerRow() + tx] |= bits[k];
        mask_.touch(tx, ty, tx, ty);
    }
}

void StrokeBatch::addSpans(int x0, int y0, int x1, int y1) {
    if (covered_) return;
    if (++longStrokes_ % kCoverageCheckEvery == 0) {
        applyPending();
        covered_ = mask_.allSet(fullTiles_);
        if (covered_) return;
    }
    if (width_ <= 1) {
        ThinLineWalk(x0, y0, x1, y1, surface_.bounds()).forEach([&](int x, int y) { mask_.setPixel(x, y); });
        return;
    }
    WideLineSpans(x0, y0, x1, y1, width_).forEachSpan(surface_.bounds(), [&](int y, int left, int right) {
        mask_.setSpan(y, left, right);
    });
}

PixelRect StrokeBatch::flush() {
    if (!active_) return {};
    active_ = false;
    if (surface_.width <= 0 || surface_.height <= 0) return {};
    applyPending();
    return mask_.paint(surface_, pixel_);
}
