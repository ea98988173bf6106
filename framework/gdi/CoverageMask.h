#pragma once
// One bit per pixel of a surface, in 8x8 tiles: bit 8*row + column of a 64-bit
// word covers the pixel (8*tx + column, 8*ty + row). A stroke a few pixels
// wide crosses far fewer tiles than rows, so ORing whole tiles is the cheap
// way to collect many overlapping strokes before painting them once.
#include "PenPlane.h"
#include "PixelView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CoverageMask {
public:
    // Covers a width x height surface with every bit clear.
    void reset(int width, int height);

    int tilesPerRow() const { return tilesPerRow_; }
    int tileRows() const { return tileRows_; }
    uint64_t* tiles() { return tiles_.data(); }
    const uint64_t* tiles() const { return tiles_.data(); }

    // Widens the area paint() visits to include tiles [tx0, tx1] x [ty0, ty1].
    void touch(int tx0, int ty0, int tx1, int ty1) {
        if (tx0 < dirtyX0_) dirtyX0_ = tx0;
        if (ty0 < dirtyY0_) dirtyY0_ = ty0;
        if (tx1 > dirtyX1_) dirtyX1_ = tx1;
        if (ty1 > dirtyY1_) dirtyY1_ = ty1;
    }

    // Sets every bit set in `tiles` (laid out as this mask's) in tile rows
    // ty0 .. ty1 - 1, as if drawn: work on pixels set there is then seen as
    // covered. paint() with the same tiles as `under` writes none of them.
    void cover(const uint64_t* tiles, int ty0, int ty1);

    // Area paint() will visit, in tiles, inclusive; empty when x0 > x1.
    int dirtyX0() const { return dirtyX0_; }
    int dirtyY0() const { return dirtyY0_; }
    int dirtyX1() const { return dirtyX1_; }
    int dirtyY1() const { return dirtyY1_; }

    // Pixels inside the surface only. Both return whether a bit was clear before.
    bool setSpan(int y, int left, int right) {
        uint64_t* row = tiles_.data() + static_cast<size_t>(y >> 3) * tilesPerRow_;
        const int shift = (y & 7) * 8;
        const int first = left >> 3, last = right >> 3;
        // The span's part of its first and last tile, then whole tile rows.
        const uint64_t head = uint64_t((0xFFu << (left & 7)) & 0xFFu) << shift;
        const uint64_t tail = uint64_t(0xFFu >> (7 - (right & 7))) << shift;
        uint64_t fresh;
        if (first == last) {
            const uint64_t bits = head & tail;
            fresh = bits & ~row[first];
            row[first] |= bits;
        } else {
            fresh = (head & ~row[first]) | (tail & ~row[last]);
            row[first] |= head;
            row[last] |= tail;
            const uint64_t whole = uint64_t(0xFF) << shift;
            for (int tx = first + 1; tx < last; ++tx) {
                fresh |= whole & ~row[tx];
                row[tx] |= whole;
            }
        }
        touch(first, y >> 3, last, y >> 3);
        return fresh != 0;
    }
    bool setPixel(int x, int y) {
        uint64_t& tile = tiles_[static_cast<std::size_t>(y >> 3) * tilesPerRow_ + (x >> 3)];
        const uint64_t bit = uint64_t(1) << ((y & 7) * 8 + (x & 7));
        const bool fresh = !(tile & bit);
        tile |= bit;
        touch(x >> 3, y >> 3, x >> 3, y >> 3);
        return fresh;
    }

    // Whether every pixel of tile (tx, ty) that lies on the surface is set.
    bool tileFull(int tx, int ty) const {
        return (tiles_[static_cast<std::size_t>(ty) * tilesPerRow_ + tx] | ~keep(tx, ty)) == ~uint64_t(0);
    }
    // Whether tiles tx0 .. tx1 (inclusive, on the surface) of row ty are all full.
    bool rowFull(int ty, int tx0, int tx1) const {
        for (int tx = tx0; tx <= tx1; ++tx)
            if (!tileFull(tx, ty)) return false;
        return true;
    }

    // Whether every pixel of the surface is set. `cursor` counts the tiles,
    // in row order, already known to be full; a full tile stays full until
    // paint(), so each call goes on from there and all calls between two
    // paints look at each tile about once. Start the cursor at 0.
    bool allSet(std::size_t& cursor) const;

    // Writes pixel wherever a bit is set, clears the bits and returns the
    // bounding box of the written pixels. With `under` (tiles laid out as
    // this mask's), only bits clear there are written, and set there.
    // With `plane` (laid out as this mask), the pixels are marked there
    // with `slot` instead, for PenPlane::compose() to write; with slot
    // PenPlane::kWritten they are written and marked written.
    PixelRect paint(const PixelView& surface, uint32_t pixel, uint64_t* under = nullptr, PenPlane* plane = nullptr,
                    uint8_t slot = PenPlane::kWritten);

    // The bits of tile (tx, ty) that lie on the surface.
    uint64_t keep(int tx, int ty) const {
        return (tx == tilesPerRow_ - 1 ? lastColumnKeep_ : ~uint64_t(0))
               & (ty == tileRows_ - 1 ? lastRowKeep_ : ~uint64_t(0));
    }

private:
    void clearDirty();

    std::vector<uint64_t> tiles_;
    int width_ = 0, height_ = 0;
    int tilesPerRow_ = 0, tileRows_ = 0;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = -1, dirtyY1_ = -1;
    uint64_t lastColumnKeep_ = ~uint64_t(0), lastRowKeep_ = ~uint64_t(0);
};
