#pragma once
// A wide stroke's middle rows written into a CoverageMask's tiles eight rows
// (one tile row) at a time, each row's run worked out in a lane of its own.
//
// Drawn a row at a time, a long stroke costs some twenty cycles a row; a
// figure enlarged a few times over draws about a million of them a picture.
// Here eight rows' runs are stepped side by side, turned into the words of
// the (at most four) tiles they reach and ORed in with one load and one
// store: measured, a sixth of the time a row each.
#include <cstdint>

class RowStrip {
public:
    // A run of rows given as WideLineSpans::MiddleWalk steps them: row j
    // (j = 0, 1, ...) spans the columns
    //   x0 + floor((loQ * d + loR + j * step) / d)  ..  x0 + floor((hiQ * d + hiR + j * step) / d)
    // with step = dq * d + dr and 0 <= loR, hiR, dr < d.
    struct Bounds {
        int64_t x0 = 0;
        int64_t loQ = 0, loR = 0, hiQ = 0, hiR = 0;
        int64_t dq = 0, dr = 0, d = 1;
    };

    // What orRows() did.
    struct Written {
        int64_t done = 0;       // rows top .. done - 1 were written, the others not
        int fresh = 0;          // of those, how many got a pixel not set before
        int tx0 = 0, tx1 = -1;  // the tiles written span these columns; empty when tx0 > tx1
    };

    // Whether orRows() can write anything on this processor; where it
    // cannot, it writes nothing and returns done = top.
    static bool available();

    // ORs rows top .. bottom (0 <= top) of `bounds`, given at row top, cut
    // to the surface's columns, into `tiles`, a mask tilesPerRow tiles wide
    // in rows of tiles (bit 8 * (y & 7) + (x & 7) of tile (x >> 3, y >> 3))
    // on a surface `width` pixels wide, one tile row at a time. Stops before
    // the first tile row whose cut runs span more than 32 columns from the
    // start of their first tile (or of the row's fourth tile from the end,
    // if that is further left); those rows and the ones after them are left
    // to the caller.
    // Without `bounds`, it goes on with the rows after those of the last
    // call, which must have ended at a tile row's end: goesOnAt(top) must
    // hold. That saves working the rows' lanes out again, which costs about
    // as much as a few tile rows.
    Written orRows(const Bounds* bounds, int64_t top, int64_t bottom, uint64_t* tiles, int tilesPerRow, int width);
    // Whether orRows() can go on without bounds at row `top`.
    bool goesOnAt(int64_t top) const { return next_ >= 0 && next_ == top; }
    // Forgets where the last call ended: a new stroke begins.
    void forget() { next_ = -1; }

    // Where the last call ended, for the next to go on from: each bound's
    // column and remainder in each lane, and their step.
    struct Lanes {
        alignas(32) int32_t leftColumn[8], leftRest[8], rightColumn[8], rightRest[8];
        int32_t stepQ, stepR, d;
    };

private:
    Lanes lanes_{};
    int64_t next_ = -1;  // the row the next call can go on at, or -1
};
