#pragma once
// The colour each pixel painted under what is there takes, a byte a pixel,
// so that the pixels are written once when the painting is done rather than
// once for every pen.
//
// A picture coloured by axis paints over a hundred pens under each other,
// each spread over the whole figure a few pixels a tile: writing each pen's
// pixels as they came touched eight rows of the surface, eight cache lines,
// for a few pixels, pen after pen, and was the largest single cost of an
// enlarged coloured picture. The plane is laid out in the 8 x 8 tiles of a
// CoverageMask, 64 bytes (one cache line) a tile, byte 8 * row + column for
// a pixel: a pen marks its pixels with the slot of its colour, and
// compose() writes each marked pixel's colour onto the surface once.
#include "PixelView.h"

#include <array>
#include <cstdint>
#include <vector>

class PenPlane {
public:
    // Slots 0 .. kSlots - 1 name colours. kWritten marks a pixel that is
    // on the surface already: composed, or painted by a pen whose colour
    // found no slot free, which writes its pixels itself.
    static constexpr int kSlots = 16;
    static constexpr uint8_t kWritten = 0xFF;

    // Lays the plane out for `tilesPerRow` x `tileRows` tiles: what it
    // holds matters only where a pixel is marked from now on.
    void reset(int tilesPerRow, int tileRows);
    // Every slot is free again: for when no pixel marked is left unwritten.
    void forgetColours() { used_ = 0; }
    // The slot of colour `pixel`, taking a free one if it has none; kWritten
    // when all are taken by other colours.
    uint8_t slot(uint32_t pixel);
    // Marks with `slot` the pixels whose bits are set in tiles tx + i of
    // tile row ty, bits[i] for each i whose bit is set in `listed`.
    void markRun(int tx, int ty, const uint64_t* bits, uint64_t listed, uint8_t slot);
    // Writes onto `surface` the colour of every pixel of tiles tx0 .. tx1 x
    // ty0 .. ty1 (inclusive) whose bit is set in `painted` (tiles laid out
    // as the plane's) and whose slot is a colour's, and marks them written.
    // Pixels past the surface's edges are not written.
    void compose(const PixelView& surface, const uint64_t* painted, int tx0, int ty0, int tx1, int ty1);

    int tilesPerRow() const { return tilesPerRow_; }
    int tileRows() const { return tileRows_; }
    // The slots of tile (tx, ty), byte 8 * row + column for each pixel.
    const uint8_t* tile(int tx, int ty) const { return tiles_[index(tx, ty)].marks; }

private:
    struct alignas(64) Tile {
        uint8_t marks[64];
    };
    std::size_t index(int tx, int ty) const {
        return static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesPerRow_) + static_cast<std::size_t>(tx);
    }

    std::vector<Tile> tiles_;
    int tilesPerRow_ = 0, tileRows_ = 0;
    std::array<uint32_t, kSlots> colours_{};
    int used_ = 0;  // slots taken
};
