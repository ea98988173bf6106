/*
 * Computes which pixels a line should light, by exact integer arithmetic, for comparison with the
 * rasterizer's output. Wide lines are decided pixel by pixel from squared distances; thin lines
 * come from a closed formula per step or from a plain walk. The references return row-major masks,
 * which BoundsOf reduces to a box. Canvas reports what was really drawn and whether its border
 * survived, and RandomSegment supplies the input.
 */
#include "RasterTestSupport.h"

#include "gdi/ThinLineWalk.h"
#include "gdi/WideLineSpans.h"

#include <algorithm>
#include <climits>

PixelRect LineBounds(int x0, int y0, int x1, int y1, int width, const PixelRect& clip) {
    if (width <= 1) return ThinLineWalk(x0, y0, x1, y1, clip).bounds();
    PixelRect box;
    // Spans include their right pixel, while PixelRect's right and bottom are exclusive, hence the
    // + 1 on both.
    WideLineSpans(x0, y0, x1, y1, width).forEachSpan(clip, [&](int y, int left, int right) {
        box.unite({left, y, right + 1, y + 1});
    });
    return box;
}

namespace rastertest {

namespace {

// The value is hi * 2^128 + lo.
struct U256 {
    u128 hi, lo;
};

// Long multiplication on 64-bit halves. The middle sum adds three numbers below 2^64, so it cannot
// overflow, and what it carries past 64 bits goes into the high half.
U256 Multiply(u128 a, u128 b) {
    const u128 a0 = uint64_t(a), a1 = a >> 64, b0 = uint64_t(b), b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + uint64_t(p01) + uint64_t(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | uint64_t(p00)};
}

bool NotAbove(U256 a, U256 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo); }

// Division in C++ cuts towards zero, so an inexact quotient of mixed signs is lowered by one: -7 /
// 2 gives -3, then -4. RoundHalfDown negates around this to get a ceiling: 2/4 gives 0 and 3/4
// gives 1.
i128 FloorDiv(i128 n, i128 d) {
    i128 q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// Nearest integer to n / d (d > 0), halves towards minus infinity.
i128 RoundHalfDown(i128 n, i128 d) { return -FloorDiv(-(2 * n - d), 2 * d); }

// Limits each coordinate by itself, which may change a line's direction. The tests use the
// resulting segment for drawing and reference alike.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Scans the whole allocation, including the extra columns that the stride adds beyond the right
// border.
bool Canvas::guardIntact() const {
    for (int y = 0; y < height + 2 * kBorder; ++y)
        for (int x = 0; x < stride; ++x) {
            const bool inside = y >= kBorder && y < kBorder + height && x >= kBorder && x < kBorder + width;
            if (!inside && memory[static_cast<size_t>(y) * stride + x] != kGuard) return false;
        }
    return true;
}

std::vector<bool> Canvas::lit() const {
    std::vector<bool> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] =
                memory[static_cast<size_t>(y + kBorder) * stride + x + kBorder] != kPaper;
    return out;
}

// Compares squares, so no root or division rounds: 4 * distance^2 <= width^2. The sign and size of
// t, the projection on the segment, tell whether the nearest point is the start, the end or in
// between.
bool WithinHalfWidth(int64_t px, int64_t py, int x0, int y0, int x1, int y1, int width) {
    const i128 dx = i128(x1) - x0, dy = i128(y1) - y0, vx = px - x0, vy = py - y0;
    const i128 w2 = i128(width) * width;
    const i128 len2 = dx * dx + dy * dy;
    const i128 t = vx * dx + vy * dy;
    if (len2 == 0 || t <= 0) return 4 * (vx * vx + vy * vy) <= w2;
    if (t >= len2) {
        const i128 ex = px - x1, ey = py - y1;
        return 4 * (ex * ex + ey * ey) <= w2;
    }
    // Between the ends the distance is |cross| / length, so both sides are multiplied by len2. For
    // (4,2) and the line (1,1) to (5,4) with width 2, cross is 5 and 100 <= 4 * 25 holds. Far-off
    // ends take the doubled cross to about 2^64, whose square no longer fits 128 bits.
    const i128 cross = vx * dy - vy * dx;
    const u128 twiceCross = static_cast<u128>(cross < 0 ? -cross : cross) * 2;
    return NotAbove(Multiply(twiceCross, twiceCross), Multiply(static_cast<u128>(w2), static_cast<u128>(len2)));
}

std::vector<bool> ReferenceWide(int w, int h, int x0, int y0, int x1, int y1, int width) {
    std::vector<bool> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = WithinHalfWidth(x, y, x0, y0, x1, y1, width);
    return out;
}

std::vector<bool> ReferenceThin(int w, int h, int x0, int y0, int x1, int y1) {
    std::vector<bool> out(static_cast<size_t>(w) * h);
    const i128 dx = i128(x1) - x0, dy = i128(y1) - y0;
    // On equal extents x is the major axis, as in ReferenceThinWalk.
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i128 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const i128 steps = dMajor < 0 ? -dMajor : dMajor;
    const int majorSize = xMajor ? w : h;
    const i128 start = xMajor ? x0 : y0, startMinor = xMajor ? y0 : x0;
    // Only the steps whose major coordinate is on the surface can light pixels.
    for (int major = 0; major < majorSize; ++major) {
        const i128 i = dMajor > 0 ? major - start : start - major;
        // Leaving out i == steps drops the last pixel. It also skips zero-length lines, so the
        // division below never has a zero divisor.
        if (i < 0 || i >= steps) continue;
        // From (0,1) to (4,0), step 2 is 1 + RoundHalfDown(-2, 4) = 1 - 1 = 0, the smaller row.
        const i128 minor = startMinor + RoundHalfDown(i * dMinor, steps);
        const i128 x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (x >= 0 && x < w && y >= 0 && y < h) out[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = true;
    }
    return out;
}

std::vector<bool> ReferenceThinWalk(int w, int h, int x0, int y0, int x1, int y1) {
    std::vector<bool> out(static_cast<size_t>(w) * h);
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t x = x0, y = y0, error = 0;
    auto plot = [&] {
        if (x >= 0 && x < w && y >= 0 && y < h) out[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = true;
    };
    if (adx >= ady) {
        for (int64_t i = 0; i < adx; ++i) {
            // Plotting before moving lights the start and leaves out the end.
            plot();
            x += sx;
            // The error is the ideal offset minus the one taken, times 2 * adx. From (0,0) to
            // (4,1) it goes 2, 4, 6: at 4 it equals adx, a tie that keeps the row, and at 6 y
            // moves on.
            error += 2 * ady;
            // Halfway: step only when stepping lowers y.
            if (error > adx || (error == adx && sy < 0)) {
                y += sy;
                error -= 2 * adx;
            }
        }
    } else {
        for (int64_t i = 0; i < ady; ++i) {
            plot();
            y += sy;
            error += 2 * adx;
            if (error > ady || (error == ady && sx < 0)) {
                x += sx;
                error -= 2 * ady;
            }
        }
    }
    return out;
}

PixelRect BoundsOf(const std::vector<bool>& lit, int w, int h) {
    PixelRect box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (lit[static_cast<size_t>(y) * w + x]) box.unite({x, y, x + 1, y + 1});
    return box;
}

Segment RandomSegment(std::mt19937& rng, int w, int h) {
    auto near = [&](int size) { return std::uniform_int_distribution<int>(-12, size + 12)(rng); };
    auto any = [&] { return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(rng); };
    auto small = [&] { return std::uniform_int_distribution<int>(-9, 9)(rng); };
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0: {  // one end far away
        Segment s{near(w), near(h), any(), any()};
        // The comma puts both swaps under the if, so the ends are exchanged whole.
        if (rng() & 1) std::swap(s.x0, s.x1), std::swap(s.y0, s.y1);
        return s;
    }
    case 1: return {any(), any(), any(), any()};
    case 2: {  // through the surface from far away on both sides
        // Both points lie near the surface, and the line through them is extended by k times their
        // difference each way, 16 to 2^31 times. The products need 64 bits before Clamp.
        const int64_t ax = near(w), ay = near(h), bx = near(w), by = near(h);
        const int64_t k = int64_t(1) << std::uniform_int_distribution<int>(4, 31)(rng);
        return {Clamp(ax - k * (bx - ax)), Clamp(ay - k * (by - ay)), Clamp(bx + k * (bx - ax)),
                Clamp(by + k * (by - ay))};
    }
    case 3: {  // axis-aligned or diagonal
        const int x = near(w), y = near(h), len = std::uniform_int_distribution<int>(-w, w)(rng);
        switch (rng() % 4) {
        case 0: return {x, y, x + len, y};
        case 1: return {x, y, x, y + len};
        case 2: return {x, y, x + len, y + len};
        default: return {x, y, x + len, y - len};
        }
    }
    case 4: {
        const int x = near(w), y = near(h);
        return {x, y, x, y};
    }
    case 5: {  // short
        const int x = near(w), y = near(h);
        return {x, y, x + small(), y + small()};
    }
    // Takes 6 and 7, so a quarter of the segments have both ends near the surface.
    default: return {near(w), near(h), near(w), near(h)};
    }
}

}  // namespace rastertest
