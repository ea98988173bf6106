#pragma once
// Wide strokes with the same delta and width light translates of one pixel
// set, so each (delta, width) is rasterised once and kept as CoverageMask tiles
// for every position of the start pixel inside its 8x8 tile. Memory is
// bounded: when a new stamp would not fit, the cache starts over.
#include <cstddef>
#include <cstdint>
#include <vector>

class StrokeStampCache {
public:
    // Stamps are written kGroup tiles at a time: the write loop then runs a
    // nearly constant number of rounds, which the branch predictor gets right.
    static constexpr int kGroup = 4;

    struct Stamp {
        uint32_t first = 0;  // into bits() and offsets()
        uint16_t count = 0;  // 0 until built
        // count rounded up to kGroup; the extra entries OR nothing into
        // tiles of the stamp, so a stamp is written in whole groups.
        uint16_t padded = 0;
        // Tile bounds relative to the start pixel's tile, inclusive.
        int8_t minTx = 0, minTy = 0, maxTx = 0, maxTy = 0;
    };

    // Deltas and widths small enough to be worth a stamp; larger strokes
    // would mostly cost memory and are drawn directly.
    static bool fits(int64_t dx, int64_t dy, int width)
    {
        return width > 1 && width <= kMaxWidth && dx >= -kMaxDelta && dx <= kMaxDelta && dy >= -kMaxDelta
            && dy <= kMaxDelta;
    }

    // Offsets depend on the mask's row length; a new one drops every stamp.
    void setLayout(int tilesPerRow);

    // The stamp of a stroke (dx, dy) of this width whose start pixel sits at
    // (ax, ay) inside its tile, built if need be; null when the layout cannot
    // take stamps. Building may drop every other stamp.
    const Stamp* find(int dx, int dy, int width, int ax, int ay)
    {
        const Stamp* stamp = lookup(dx, dy, width, ax, ay);
        return stamp ? stamp : findSlow(dx, dy, width, ax, ay);
    }

    // The stamp if it is already built, without changing the cache.
    const Stamp* lookup(int dx, int dy, int width, int ax, int ay) const
    {
        const Slot& slot = table_[slotOf(dx, dy, width)];
        if (slot.dx == dx && slot.dy == dy && slot.width == width) {
            const Stamp* stamp = &stamps_[static_cast<size_t>(slot.delta) * 64 + ay * 8 + ax];
            if (stamp->count)
                return stamp;
        }
        return nullptr;
    }

    const uint64_t* bits() const { return bits_.data(); }
    const int32_t* offsets() const { return offsets_.data(); }  // ty * tilesPerRow + tx
    const int8_t* tiles() const { return tiles_.data(); }        // tx, ty pairs

private:
    static constexpr int kMaxDelta = 256;
    static constexpr int kMaxWidth = 32;
    static constexpr size_t kTableSize = 2048;  // power of two

    struct Slot {
        int32_t dx = 0, dy = 0, width = 0;  // width 0: free
        int32_t delta = 0;
    };
    struct Delta {
        int32_t top;  // first row, relative to the start pixel
        uint32_t spanFirst, spanCount;
        int32_t left, right;  // extent of all rows
    };

    static size_t slotOf(int dx, int dy, int width)
    {
        uint64_t key = (uint64_t(uint32_t(dx)) << 32) ^ uint32_t(dy) ^ (uint64_t(uint32_t(width)) << 20);
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(key >> 53) & (kTableSize - 1);
    }

    const Stamp* findSlow(int dx, int dy, int width, int ax, int ay);
    int32_t findDelta(int dx, int dy, int width) const;
    int32_t addDelta(int dx, int dy, int width);
    bool buildStamp(int32_t delta, int ax, int ay);
    void clear();

    int tilesPerRow_ = -1;
    std::vector<Slot> table_ = std::vector<Slot>(kTableSize);  // open addressing
    std::vector<Delta> deltas_;
    std::vector<Stamp> stamps_;  // 64 per delta, by ay * 8 + ax
    std::vector<uint64_t> bits_;
    std::vector<int32_t> offsets_;
    std::vector<int8_t> tiles_;
    std::vector<int32_t> spans_;  // left, right per row of each delta
    std::vector<uint64_t> scratch_;
};
