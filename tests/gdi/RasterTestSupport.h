#pragma once
// Shared by the line rasterizer tests: a guarded canvas, exact brute-force
// references for thin and wide lines, and segment generators.
#include "gdi/PixelView.h"

#include <cstdint>
#include <random>
#include <vector>

// The pixels a line would light, clipped to `clip`; returns their bounding box
// (empty when none), by the rasterizer's own walks.
PixelRect LineBounds(int x0, int y0, int x1, int y1, int width, const PixelRect& clip);

namespace rastertest {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr uint32_t kInk = 0x00FF8040;
constexpr uint32_t kPaper = 0x00000000;
constexpr uint32_t kGuard = 0x00ABCDEF;

// A surface inside a border of guard pixels, so writes outside it show up.
struct Canvas {
    static constexpr int kBorder = 9;
    int width, height, stride;
    std::vector<uint32_t> memory;

    Canvas(int w, int h)
        : width(w),
          height(h),
          stride(w + 2 * kBorder + 3),
          memory(static_cast<size_t>(stride) * (h + 2 * kBorder), kGuard) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = kPaper;
    }
    uint32_t& at(int x, int y) { return memory[static_cast<size_t>(y + kBorder) * stride + x + kBorder]; }
    PixelView surface() { return {&at(0, 0), width, height, stride}; }
    bool guardIntact() const;
    std::vector<bool> lit() const;  // row-major, width x height
};

// Exact: is the centre (px, py) within w/2 of the segment?
bool WithinHalfWidth(int64_t px, int64_t py, int x0, int y0, int x1, int y1, int width);

// The lines' pixels inside a width x height surface, computed per pixel (wide)
// or per step of the walk from its definition (thin).
std::vector<bool> ReferenceWide(int w, int h, int x0, int y0, int x1, int y1, int width);
std::vector<bool> ReferenceThin(int w, int h, int x0, int y0, int x1, int y1);
// A textbook error-term Bresenham walk, unclipped; for short lines only.
std::vector<bool> ReferenceThinWalk(int w, int h, int x0, int y0, int x1, int y1);

PixelRect BoundsOf(const std::vector<bool>& lit, int w, int h);

struct Segment {
    int x0, y0, x1, y1;
};

// Segments around a w x h surface: near it, far off, crossing it from far
// away, axis-aligned, diagonal and zero-length.
Segment RandomSegment(std::mt19937& rng, int w, int h);

}  // namespace rastertest
