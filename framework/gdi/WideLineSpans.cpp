#include "WideLineSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

int64_t isqrt64(int64_t n);

u128 isqrt128(u128 n) {
    // Below 2^62 the 64-bit root and its checks cannot overflow.
    if (n < (u128(1) << 62)) return static_cast<u128>(isqrt64(static_cast<int64_t>(n)));
    // The root of a 128-bit value fits in 64 bits; converting through them
    // avoids the slow library conversion from long double to 128 bits.
    const long double root = std::sqrt(static_cast<long double>(n));
    u128 k = root >= 18446744073709551615.0L ? ~uint64_t(0) : static_cast<uint64_t>(root);
    while (k * k > n)
        --k;
    while ((k + 1) * (k + 1) <= n)
        ++k;
    return k;
}

int64_t isqrt64(int64_t n) {
    int64_t k = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (k > 0 && k * k > n)
        --k;
    while ((k + 1) * (k + 1) <= n)
        ++k;
    return k;
}

}  // namespace

WideLineSpans::WideLineSpans(int x0, int y0, int x1, int y1, int width)
    : x0_(x0),
      y0_(y0),
      x1_(x1),
      y1_(y1),
      dx_(int64_t(x1) - x0),
      dy_(int64_t(y1) - y0),
      w2_(int64_t(width) * width),
      reach_(width / 2) {
    len2_ = i128(dx_) * dx_ + i128(dy_) * dy_;
    top_ = std::min(y0_, y1_) - reach_;
    bottom_ = std::max(y0_, y1_) + reach_;
    constexpr int64_t kSmall = int64_t(1) << 24;
    small_ = std::max({std::abs(x0_), std::abs(y0_), std::abs(x1_), std::abs(y1_)}) < kSmall && width < (1 << 16);
    for (int64_t e = 0; e < kTableRows && e <= reach_; ++e)
        halfWidths_[e] = static_cast<int>(isqrt64((w2_ - 4 * e * e) / 4));
    if (len2_ == 0) return;
    k_ = static_cast<i128>(isqrt128(static_cast<u128>(w2_) * static_cast<u128>(len2_) / 4));

    // Rows where a fixed condition on the row alone decides the band.
    bandTop_ = std::numeric_limits<int64_t>::min();
    bandBottom_ = std::numeric_limits<int64_t>::max();
    if (dy_ == 0) {  // |cross| = |e * dx|
        const i128 limit = k_ / (dx_ < 0 ? -dx_ : dx_);
        bandTop_ = static_cast<int64_t>(-limit);
        bandBottom_ = static_cast<int64_t>(limit);
    }
    if (dx_ == 0) {  // projection e * dy in [0, len^2]
        bandTop_ = std::max(bandTop_, std::min<int64_t>(0, dy_));
        bandBottom_ = std::min(bandBottom_, std::max<int64_t>(0, dy_));
    }
    crossSteps_ = dy_ != 0;
    projSteps_ = dx_ != 0;
}

int64_t WideLineSpans::discHalfWidth(int64_t e) const {
    if (e < 0) e = -e;
    if (e > reach_) return -1;
    if (e < kTableRows) return halfWidths_[e];
    return isqrt64((w2_ - 4 * e * e) / 4);
}

// With u = x - x0 and e = y - y0 a centre is in the band when
//   -K <= u*dy - e*dx <= K      (distance to the line)
//   0 <= u*dx + e*dy <= len^2   (projection onto the segment).
// Multiplying each by the sign of its u coefficient gives bounds on u of the
// form floor(linear(e) / |coefficient|).
void WideLineSpans::seek(int64_t y) {
    y_ = y;
    if (len2_ == 0) return;
    const i128 e = y - y0_;
    if (crossSteps_) {
        const i128 s = dy_ > 0 ? 1 : -1, ady = dy_ > 0 ? dy_ : -dy_;
        crossLo_.start(s * e * dx_ - k_ + ady - 1, ady, s * dx_);
        crossHi_.start(s * e * dx_ + k_, ady, s * dx_);
    }
    if (projSteps_) {
        const i128 s = dx_ > 0 ? 1 : -1, adx = dx_ > 0 ? dx_ : -dx_;
        const i128 base = -s * e * dy_;
        projLo_.start(base + (s < 0 ? -len2_ : 0) + adx - 1, adx, -s * dy_);
        projHi_.start(base + (s > 0 ? len2_ : 0), adx, -s * dy_);
    }
}

void WideLineSpans::next() {
    ++y_;
    if (crossSteps_) {
        crossLo_.next();
        crossHi_.next();
    }
    if (projSteps_) {
        projLo_.next();
        projHi_.next();
    }
}

bool WideLineSpans::span(int64_t& left, int64_t& right) const {
    int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
    const int64_t hA = discHalfWidth(y_ - y0_);
    if (hA >= 0) {
        lo = x0_ - hA;
        hi = x0_ + hA;
    }
    const int64_t hB = discHalfWidth(y_ - y1_);
    if (hB >= 0) {
        lo = std::min(lo, x1_ - hB);
        hi = std::max(hi, x1_ + hB);
    }
    const int64_t e = y_ - y0_;
    if (len2_ != 0 && e >= bandTop_ && e <= bandBottom_) {
        // At least one of the two kinds of bounds applies when len > 0.
        i128 bl = crossSteps_ ? crossLo_.q : projLo_.q;
        i128 bh = crossSteps_ ? crossHi_.q : projHi_.q;
        if (crossSteps_ && projSteps_) {
            bl = std::max(bl, projLo_.q);
            bh = std::min(bh, projHi_.q);
        }
        // A non-empty band run lies within w/2 of the segment, so it fits.
        if (bl <= bh) {
            lo = std::min(lo, static_cast<int64_t>(x0_ + bl));
            hi = std::max(hi, static_cast<int64_t>(x0_ + bh));
        }
    }
    left = lo;
    right = hi;
    return lo <= hi;
}

bool WideLineSpans::rowsReaching(int64_t left, int64_t right, int64_t& first, int64_t& last) const {
    if (small_) return rowsReachingIn<double>(left, right, first, last);
    return rowsReachingIn<long double>(left, right, first, last);
}

template <class Real>
bool WideLineSpans::rowsReachingIn(int64_t left, int64_t right, int64_t& first, int64_t& last) const {
    // A band pixel lies within w/2 of a point Q of the segment, so Q's x lies
    // within the columns widened by w/2 and its row is near Q's. The part of
    // the segment with x in that range is found in long double (double will
    // do below 2^24); the margin of two pixels is far wider than its
    // rounding at any 32-bit coordinate.
    constexpr Real kMargin = 2;
    const Real lo = static_cast<Real>(left) - reach_ - kMargin;
    const Real hi = static_cast<Real>(right) + reach_ + kMargin;
    Real t0 = 0, t1 = 1;
    if (dx_ == 0) {
        if (x0_ < lo || x0_ > hi) return false;
    } else {
        const Real ta = (lo - x0_) / dx_, tb = (hi - x0_) / dx_;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
        if (t0 > t1) return false;
    }
    const Real ya = y0_ + t0 * dy_, yb = y0_ + t1 * dy_;
    const Real top = std::floor(std::min(ya, yb)) - reach_ - kMargin;
    const Real bottom = std::ceil(std::max(ya, yb)) + reach_ + kMargin;
    if (top > static_cast<Real>(first)) first = static_cast<int64_t>(top);
    if (bottom < static_cast<Real>(last)) last = static_cast<int64_t>(bottom);
    return first <= last;
}

// Rows farther than w/2 + 2 from both end rows meet neither end disc, and
// the run between the two lines projects inside the segment there (its
// projection reaches at most w/2 * |dx| / len <= w/2 rows' worth past the
// row's centre), so the projection bounds do not cut it.
bool WideLineSpans::middleRows(int64_t& from, int64_t& to) const {
    if (!small_ || dy_ == 0) return false;
    const int64_t margin = reach_ + 2;
    from = std::min(y0_, y1_) + margin;
    to = std::max(y0_, y1_) - margin;
    return from <= to;
}

void WideLineSpans::MiddleWalk::seek(int64_t y) {
    // The same bounds as WideLineSpans::seek()'s distance ones, in 64 bits.
    const int64_t e = y - line_.y0_;
    const int64_t s = line_.dy_ > 0 ? 1 : -1, ady = line_.dy_ > 0 ? line_.dy_ : -line_.dy_;
    const auto k = static_cast<int64_t>(line_.k_);
    lo_.start(s * e * line_.dx_ - k + ady - 1, ady, s * line_.dx_);
    hi_.start(s * e * line_.dx_ + k, ady, s * line_.dx_);
    // 8 * dr < 8 * d: a few subtractions, no division.
    eightQ_ = 8 * lo_.dq;
    for (eightR_ = 8 * lo_.dr; eightR_ >= lo_.d; eightR_ -= lo_.d)
        ++eightQ_;
}
