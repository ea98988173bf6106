#pragma once
// Solid, non-antialiased lines with integer end points on a PixelSurface.
//
// Pixel (x, y) has its centre at the point (x, y).
// - Thin lines (width 0 or 1) light the pixels of a Bresenham walk from the
//   first point towards the second and leave out the last pixel, as thin
//   window-system pens do; a zero-length thin line lights nothing. The walk
//   takes one pixel per step along the major axis (x when |dx| >= |dy|, so
//   diagonals are x-major) and puts the minor coordinate at the nearest
//   integer to the ideal line; when the ideal line passes exactly halfway
//   between two pixels, the one with the smaller minor coordinate is lit.
//   The lit set is therefore the first point plus a set that depends only on
//   (dx, dy), and a reversed line lights the same pixels except for which end
//   is left out.
// - Wide lines (width w > 1) light exactly the pixels whose centres lie within
//   distance w/2 of the segment (round ends). A centre at exactly w/2 is lit.
//   A zero-length wide line is a disc.
// Everything is clipped to the surface; any 32-bit coordinate is safe.
#include "CoverageMask.h"
#include "PixelSurface.h"
#include "StrokeStampCache.h"

#include <cstdint>
#include <vector>

void DrawThinLine(const PixelSurface& surface, int x0, int y0, int x1, int y1, uint32_t pixel);
void DrawWideLine(const PixelSurface& surface, int x0, int y0, int x1, int y1, int width, uint32_t pixel);

// The pixels a line would light, clipped to `clip`; returns their bounding box
// (empty when none). Straightforward reference used by tests and benchmarks.
PixelRect LineBounds(int x0, int y0, int x1, int y1, int width, const PixelRect& clip);

// Collects the strokes of one pen and paints their union in one pass. Because
// every stroke of a batch has the same colour, painting the union is the same
// as painting the strokes one after another.
class StrokeBatch {
public:
    void begin(const PixelSurface& surface, int width, uint32_t pixel);
    void add(int x0, int y0, int x1, int y1);
    // Paints everything added since begin() and returns the touched area.
    PixelRect flush();
    bool active() const { return active_; }

private:
    // A stamp waiting to be ORed into the mask. Strokes are applied one add()
    // late so that the next stroke's stamp loads while this one is written.
    struct PendingStamp {
        uint64_t* base = nullptr;  // the start pixel's tile
        uint32_t first = 0, count = 0;
    };

    void addSpans(int x0, int y0, int x1, int y1);
    void addClippedStamp(const StrokeStampCache::Stamp& stamp, int x0, int y0);
    void applyPending();

    // Strokes that miss the stamps are long ones. Every so many of them the
    // mask is checked for covering the whole surface; once it does, further
    // strokes cannot change a pixel and are skipped, which bounds a frame
    // whose strokes all cross the surface (a figure zoomed far in).
    static constexpr int kCoverageCheckEvery = 256;

    PixelSurface surface_{};
    int width_ = 1;
    uint32_t pixel_ = 0;
    bool active_ = false;
    // Strokes are ORed into the mask and painted by flush(); the mask and the
    // stamps are kept across batches so that steady drawing does not allocate.
    CoverageMask mask_;
    StrokeStampCache stamps_;
    PendingStamp pending_;
    int longStrokes_ = 0;
    std::size_t fullTiles_ = 0;  // tiles known to be full, in row order
    bool covered_ = false;       // every pixel of the surface is set
};
