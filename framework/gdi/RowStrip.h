#pragma once
// Up to eight rows of a wide stroke's middle written into one tile row of a
// CoverageMask at once, each row's run worked out in a lane of its own.
//
// Drawn a row at a time, a long stroke costs some twenty cycles a row; a
// figure enlarged a few times over draws about a million of them a picture.
// Here the eight rows' runs are found side by side, turned into the words
// of the (at most four) tiles they reach and ORed in with one load and one
// store, which costs about what a single row did.
#include <cstdint>

class RowStrip {
public:
    // A run of rows given as WideLineSpans::MiddleWalk steps them: row j
    // (j = 0, 1, ...) spans the columns
    //   x0 + floor((loQ * d + loR + j * step) / d)  ..  x0 + floor((hiQ * d + hiR + j * step) / d)
    // with step = dq * d + dr, 0 <= loR, hiR, dr < d.
    struct Bounds {
        int64_t x0 = 0;
        int64_t loQ = 0, loR = 0, hiQ = 0, hiR = 0;
        int64_t dq = 0, dr = 0, d = 1;
    };

    // Whether orInto() can write anything on this processor; where it
    // cannot, it always returns -1.
    static bool available();

    // ORs rows 0 .. rows - 1 of `bounds` (1 <= rows, firstRow + rows <= 8)
    // into pixel rows firstRow .. firstRow + rows - 1 of the tile row
    // `tiles`, tilesPerRow tiles of a surface `width` pixels wide. Returns
    // how many of those rows got a pixel not set before and sets tx0 to the
    // first of the four tiles written; returns -1 and writes nothing when
    // the rows reach past the surface's left or right edge, span more than
    // 32 columns from a tile's start, or do not fit 32-bit lanes.
    static int orInto(const Bounds& bounds, int firstRow, int rows, uint64_t* tiles, int tilesPerRow, int width,
                      int& tx0);
};
