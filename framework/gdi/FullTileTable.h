#pragma once
// A summed-area table of the tiles of a CoverageMask that are not yet full,
// so that whether a rectangle holds only full tiles is four look-ups: a
// stroke whose every pixel lies in such a rectangle cannot change the mask.
// Only tiles in the mask's touched area can be full, so the table covers
// just that area, and making it costs in proportion to what was drawn.
#include "CoverageMask.h"
#include "PixelView.h"

#include <cstdint>
#include <vector>

class FullTileTable {
public:
    // Until the first build(), no rectangle on the surface counts as full.
    void clear() {
        columns_ = rows_ = 0;
        core_ = {};
    }
    // Takes the mask as it is now. Tiles outside its touched area are clear.
    // With `under` (tiles laid out as the mask's), a bit set there counts as
    // set in the mask.
    void build(const CoverageMask& mask, const uint64_t* under = nullptr);

    // Whether every surface pixel in columns left .. right and rows
    // top .. bottom (inclusive; any values) was set at the last build().
    // A rectangle that misses the surface counts as set.
    bool covers(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
        // Most rectangles asked about in a dense figure lie in its full middle.
        if (left >= core_.left && right < core_.right && top >= core_.top && bottom < core_.bottom) return true;
        if (left < 0) left = 0;
        if (top < top_) top = top_;
        if (right > width_ - 1) right = width_ - 1;
        if (bottom > bottom_ - 1) bottom = bottom_ - 1;
        if (left > right || top > bottom) return true;
        const int64_t tx0 = (left >> 3) - x0_, tx1 = (right >> 3) - x0_ + 1;
        const int64_t ty0 = (top >> 3) - y0_, ty1 = (bottom >> 3) - y0_ + 1;
        // Outside the table every tile is clear (and before a build the table is empty).
        if (tx0 < 0 || ty0 < 0 || tx1 > columns_ || ty1 > rows_) return false;
        return notFullIn(static_cast<int>(tx0), static_cast<int>(ty0), static_cast<int>(tx1), static_cast<int>(ty1))
               == 0;
    }
    // A rectangle (in pixels) of tiles that were all full: every rectangle
    // inside it is covered. Empty when the table's middle tile was not full.
    const PixelRect& core() const { return core_; }
    // The part of the surface the table is about; rows outside it count as
    // missed. area.top must be a multiple of 8.
    void setArea(const PixelRect& area, int tilesPerRow) {
        width_ = area.right;
        top_ = area.top;
        bottom_ = area.bottom;
        tilesPerRow_ = tilesPerRow;
        clear();
    }

private:
    void growCore();
    // Tiles not full among the table's tiles [tx0, tx1) x [ty0, ty1).
    int32_t notFullIn(int tx0, int ty0, int tx1, int ty1) const {
        const auto stride = static_cast<std::size_t>(columns_) + 1;
        const auto at = [&](int y, int x) {
            return notFull_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
        };
        return at(ty1, tx1) - at(ty0, tx1) - at(ty1, tx0) + at(ty0, tx0);
    }

    // (rows_ + 1) x (columns_ + 1): entry (y, x) counts the tiles not full
    // among the table's first y rows and x columns. Tile (x0_, y0_) of the
    // mask is the table's first.
    std::vector<int32_t> notFull_;
    int x0_ = 0, y0_ = 0, columns_ = 0, rows_ = 0;
    // A rectangle of full tiles grown from the table's middle, in pixels;
    // empty when the middle tile is not full.
    PixelRect core_{};
    int width_ = 0, top_ = 0, bottom_ = 0, tilesPerRow_ = 0;
};
