#pragma once
// Wide strokes with the same delta (dx, dy) and width light translates of one
// pixel set, the stroke's shape, so each shape is rasterised once and kept as
// CoverageMask tiles for every position of the start pixel inside its 8x8
// tile. Memory is bounded: stamp tiles live in a ring that drops the oldest stamps to make
// room, and when the shapes themselves fill up the cache starts over.
#include <cstddef>
#include <cstdint>
#include <memory>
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
    static bool fits(int64_t dx, int64_t dy, int width) {
        return width > 1 && width <= kMaxWidth && dx >= -kMaxDelta && dx <= kMaxDelta && dy >= -kMaxDelta
               && dy <= kMaxDelta;
    }

    // Offsets depend on the mask's row length; a new one drops every stamp.
    void setLayout(int tilesPerRow);

    // The stamp of a stroke (dx, dy) of this width whose start pixel sits at
    // (ax, ay) inside its tile, built if need be; null when the layout cannot
    // take stamps. Building may drop any other stamp.
    const Stamp* find(int dx, int dy, int width, int ax, int ay) {
        const Stamp* stamp = lookup(dx, dy, width, ax, ay);
        return stamp ? stamp : findSlow(dx, dy, width, ax, ay);
    }

    // The stamp if it is already built, without changing the cache.
    const Stamp* lookup(int dx, int dy, int width, int ax, int ay) const {
        for (size_t i = slotOf(dx, dy, width);; i = (i + 1) & (kTableSize - 1)) {
            const Slot& slot = table_[i];
            if (slot.dx == dx && slot.dy == dy && slot.width == width) {
                const Stamp* stamp = &stamps_[static_cast<size_t>(slot.shape) * 64 + ay * 8 + ax];
                return stamp->count ? stamp : nullptr;
            }
            if (slot.width == 0) return nullptr;
        }
    }

    const uint64_t* bits() const { return bits_.get(); }
    const int32_t* offsets() const { return offsets_.get(); }  // ty * tilesPerRow + tx
    const int8_t* tiles() const { return tiles_.get(); }       // tx, ty pairs

private:
    static constexpr int kMaxDelta = 256;
    static constexpr int kMaxWidth = 32;
    static constexpr size_t kTableSize = 2048;  // power of two
    // A shape spans at most this many tiles each way, plus the empty border:
    // its tile offsets must fit the int8_t and uint8_t fields below.
    static constexpr int kMaxShapeTiles = (2 * kMaxDelta + kMaxWidth) / 8 + 4;
    static_assert(kMaxShapeTiles <= 127, "tile offsets are int8_t");
    static_assert(static_cast<long>(kMaxShapeTiles) * kMaxShapeTiles <= 65535, "a stamp's tile count is uint16_t");

    struct Slot {
        int32_t dx = 0, dy = 0, width = 0;  // width 0: free
        int32_t shape = 0;                  // into shapes_
    };
    // One stroke shape's raster: its pixels for the start pixel at (0, 0), as a
    // grid of tiles with an empty column and row on every side, so that each
    // (ax, ay) stamp is read off the grid by shifting words instead of
    // rasterising again.
    struct StrokeShape {
        uint32_t gridFirst;  // into grids_, row by row
        uint32_t rowFirst;   // into rowSpans_: gridHeight entries for each ay from 0 to 7
        uint32_t maxCount;   // no stamp of the shape has more tiles
        int8_t tx0, ty0;     // tile of grid column 0 and row 0, relative to the start pixel's tile
        uint8_t gridWidth, gridHeight;
    };
    // The pixels (from the start pixel) that the shape's rows landing in
    // one row of tiles of a stamp span, for one ay: the stamp's tiles in that
    // row are those from (left + ax) / 8 to (right + ax) / 8. Empty when
    // left > right.
    struct RowSpan {
        int16_t left, right;
    };

    static size_t slotOf(int dx, int dy, int width) {
        uint64_t key = (uint64_t(uint32_t(dx)) << 32) ^ uint32_t(dy) ^ (uint64_t(uint32_t(width)) << 20);
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(key >> 53) & (kTableSize - 1);
    }

    const Stamp* findSlow(int dx, int dy, int width, int ax, int ay);
    int32_t findShape(int dx, int dy, int width) const;
    int32_t addShape(int dx, int dy, int width);
    void buildStamp(int32_t shape, int ax, int ay);
    void makeRoom(size_t entries);
    void clear();

    int tilesPerRow_ = -1;
    std::vector<Slot> table_ = std::vector<Slot>(kTableSize);  // open addressing
    std::vector<StrokeShape> shapes_;
    std::vector<Stamp> stamps_;  // 64 per shape, by ay * 8 + ax
    std::vector<uint64_t> grids_;
    std::vector<RowSpan> rowSpans_;
    // Stamp tiles, written in place as they are made, in a ring: the figure
    // keeps turning, so the oldest stamps are the ones least likely to be
    // drawn again. Entries outside live stamps are never read, so the arrays
    // are left uninitialised.
    size_t head_ = 0;                    // where the next stamp goes
    std::unique_ptr<uint32_t[]> built_;  // live stamps' indices, oldest first, a ring too
    size_t builtFirst_ = 0, builtCount_ = 0;
    std::unique_ptr<uint64_t[]> bits_;
    std::unique_ptr<int32_t[]> offsets_;
    std::unique_ptr<int8_t[]> tiles_;
    std::vector<int32_t> spans_;  // left, right per row of the shape being added
};
