#pragma once
// A summed-area table of the tiles of a CoverageMask that are not yet full,
// so that whether a rectangle holds only full tiles is four look-ups: a
// stroke whose every pixel lies in such a rectangle cannot change the mask.
#include "CoverageMask.h"
#include "PixelView.h"

#include <cstdint>
#include <vector>

class FullTileTable {
public:
    // Until the first build(), no rectangle on the surface counts as full.
    void clear() { built_ = false; }
    // Takes the mask as it is now. Tiles outside its touched area are clear.
    void build(const CoverageMask& mask);

    // Whether every surface pixel in columns left .. right and rows
    // top .. bottom (inclusive; any values) was set at the last build().
    // A rectangle that misses the surface counts as set.
    bool covers(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
        if (left < 0) left = 0;
        if (top < top_) top = top_;
        if (right > width_ - 1) right = width_ - 1;
        if (bottom > bottom_ - 1) bottom = bottom_ - 1;
        if (left > right || top > bottom) return true;
        if (!built_) return false;
        const auto tx0 = static_cast<std::size_t>(left >> 3), tx1 = static_cast<std::size_t>(right >> 3) + 1;
        const auto ty0 = static_cast<std::size_t>((top - top_) >> 3);
        const auto ty1 = static_cast<std::size_t>((bottom - top_) >> 3) + 1;
        const std::size_t stride = static_cast<std::size_t>(tilesPerRow_) + 1;
        return notFull_[ty1 * stride + tx1] - notFull_[ty0 * stride + tx1] - notFull_[ty1 * stride + tx0]
                   + notFull_[ty0 * stride + tx0]
               == 0;
    }
    // The part of the surface the table is about; rows outside it count as
    // missed. area.top must be a multiple of 8.
    void setArea(const PixelRect& area, int tilesPerRow) {
        width_ = area.right;
        top_ = area.top;
        bottom_ = area.bottom;
        tilesPerRow_ = tilesPerRow;
        built_ = false;
    }

private:
    // (tile rows of the area + 1) x (tilesPerRow + 1): entry (y, x) counts
    // the tiles not full among the area's first y rows and columns < x.
    std::vector<int32_t> notFull_;
    int width_ = 0, top_ = 0, bottom_ = 0, tilesPerRow_ = 0;
    bool built_ = false;
};
