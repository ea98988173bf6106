#pragma once
// Row by row, the pixels whose centres lie within w/2 of a segment (w > 1).
//
// Each row of that round-ended band is one run of pixels: the union of the two
// end discs' runs and the run where the centre projects onto the segment and
// its distance to the segment's line is at most w/2. With K the largest
// integer with 4K^2 <= w^2 * len^2, the last condition is |cross| <= K, so every
// run boundary is the floor of a linear function of the row divided by a
// fixed integer; those are stepped from row to row without dividing, in
// 128-bit integers so that any 32-bit end points are exact.
#include "PixelView.h"
#include "RowStrip.h"

#include <algorithm>
#include <cstdint>

// floor((n + e * step) / d) for e = 0, 1, 2, ... with d > 0, one step at a
// time: an add and a compare instead of a division. Int is int64_t where
// every value fits, __int128 otherwise.
template <class Int>
struct FloorSteps {
    Int q = 0, r = 0, d = 1, dq = 0, dr = 0;
    void start(Int n, Int divisor, Int step) {
        d = divisor;
        q = floorDiv(n, d);
        r = n - q * d;
        dq = floorDiv(step, d);
        dr = step - dq * d;
    }
    void next() {
        q += dq;
        r += dr;
        const bool wrap = r >= d;
        r -= wrap ? d : 0;
        q += wrap;
    }
    static Int floorDiv(Int n, Int divisor) {
        // A 128-bit division is slow; most values fit 64 bits.
        if constexpr (sizeof(Int) > sizeof(int64_t)) {
            if (n >= INT64_MIN && n <= INT64_MAX && divisor <= INT64_MAX)
                return FloorSteps<int64_t>::floorDiv(static_cast<int64_t>(n), static_cast<int64_t>(divisor));
        }
        Int quotient = n / divisor;
        if (n % divisor < 0) --quotient;
        return quotient;
    }
};

class WideLineSpans {
public:
    WideLineSpans(int x0, int y0, int x1, int y1, int width);

    // Rows that can hold pixels, inclusive.
    int64_t top() const { return top_; }
    int64_t bottom() const { return bottom_; }

    // Moves to row y, which must lie in [top(), bottom()].
    void seek(int64_t y);
    void next();
    // The current row's pixels, inclusive; false when the row has none.
    bool span(int64_t& left, int64_t& right) const;

    // Narrows rows [first, last] to those where the band can reach columns
    // [left, right]; false when it reaches none. Conservative: a row left out
    // holds no band pixel in those columns.
    bool rowsReaching(int64_t left, int64_t right, int64_t& first, int64_t& last) const;

    // Rows well inside the segment's ends, where a row's pixels are exactly
    // the run between the two lines at distance w/2 from the segment; false
    // when there are none or the coordinates are too large for MiddleWalk.
    bool middleRows(int64_t& from, int64_t& to) const;

    // Steps through middle rows with two 64-bit floor steps a row, several
    // times faster than seek() and next().
    class MiddleWalk {
    public:
        explicit MiddleWalk(const WideLineSpans& line) : line_(line) {}
        // Moves to middle row y.
        void seek(int64_t y);
        void next() {
            lo_.next();
            hi_.next();
        }
        // Moves on eight rows at once.
        void nextEight() {
            lo_.q += eightQ_;
            lo_.r += eightR_;
            const bool loWraps = lo_.r >= lo_.d;
            lo_.r -= loWraps ? lo_.d : 0;
            lo_.q += loWraps;
            hi_.q += eightQ_;
            hi_.r += eightR_;
            const bool hiWraps = hi_.r >= hi_.d;
            hi_.r -= hiWraps ? hi_.d : 0;
            hi_.q += hiWraps;
        }
        int64_t left() const { return line_.x0_ + lo_.q; }
        int64_t right() const { return line_.x0_ + hi_.q; }
        // The current row and those after it, as RowStrip takes them.
        RowStrip::Bounds bounds() const { return {line_.x0_, lo_.q, lo_.r, hi_.q, hi_.r, lo_.dq, lo_.dr, lo_.d}; }

    private:
        const WideLineSpans& line_;
        FloorSteps<int64_t> lo_, hi_;
        // Eight rows' step, split as the floor steps split theirs.
        int64_t eightQ_ = 0, eightR_ = 0;
    };

    // Calls fn(y, left, right) for each non-empty row run clipped to clip.
    // Only rows where the band meets the clip are visited, so a long stroke
    // that passes beside the clip costs nothing.
    template <class Fn>
    void forEachSpan(const PixelRect& clip, Fn&& fn) {
        int64_t first = std::max<int64_t>(top_, clip.top);
        int64_t last = std::min<int64_t>(bottom_, int64_t(clip.bottom) - 1);
        if (first > last || clip.left >= clip.right) return;
        if (!rowsReaching(clip.left, int64_t(clip.right) - 1, first, last)) return;
        seek(first);
        for (int64_t y = first; y <= last; ++y, next()) {
            int64_t l, r;
            if (!span(l, r)) continue;
            l = std::max<int64_t>(l, clip.left);
            r = std::min<int64_t>(r, int64_t(clip.right) - 1);
            if (l <= r) fn(static_cast<int>(y), static_cast<int>(l), static_cast<int>(r));
        }
    }

private:
    using i128 = __int128;

    int64_t discHalfWidth(int64_t e) const;
    template <class Real>
    bool rowsReachingIn(int64_t left, int64_t right, int64_t& first, int64_t& last) const;

    int64_t x0_, y0_, x1_, y1_, dx_, dy_;
    int64_t w2_;     // width squared
    int64_t reach_;  // rows farther than this from an end point's row miss its disc
    i128 len2_ = 0, k_ = 0;
    int64_t top_, bottom_;
    int64_t y_ = 0;
    bool small_ = false;  // every product MiddleWalk forms fits 64 bits

    // Rows may hold band pixels only for e = y - y0 in [bandTop_, bandBottom_].
    int64_t bandTop_ = 1, bandBottom_ = 0;
    bool crossSteps_ = false, projSteps_ = false;  // bounds on x - x0 that vary by row
    FloorSteps<i128> crossLo_, crossHi_, projLo_, projHi_;

    static constexpr int kTableRows = 33;
    int halfWidths_[kTableRows];
};
