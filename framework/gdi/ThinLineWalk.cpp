#include "ThinLineWalk.h"

#include <algorithm>
#include <cstdlib>

namespace {

using i128 = __int128;

// Floor and ceiling of n / d for d > 0 and n >= 0.
int64_t clampedQuotient(i128 n, i128 d, bool roundUp) {
    i128 q = n / d;
    if (roundUp && q * d != n) ++q;
    const i128 limit = INT64_MAX / 4;
    return static_cast<int64_t>(q > limit ? limit : q);
}

}  // namespace

// With D = |major delta| and a = |minor delta|, step i has minor offset
// m(i) = floor(N(i) / 2D), N(i) = 2ia + D - bias. bias = 1 rounds halves
// down in magnitude (towards minus infinity for a forward minor step) and
// bias = 0 rounds them up in magnitude (towards minus infinity for a
// backward minor step).
ThinLineWalk::ThinLineWalk(int x0, int y0, int x1, int y1, const PixelRect& clip) {
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    xMajor_ = std::llabs(dx) >= std::llabs(dy);
    const int64_t dMajor = xMajor_ ? dx : dy;
    const int64_t dMinor = xMajor_ ? dy : dx;
    const int64_t D = std::llabs(dMajor);
    const int64_t a = std::llabs(dMinor);
    if (D == 0 || clip.empty()) return;
    majorStep_ = dMajor > 0 ? 1 : -1;
    minorStep_ = dMinor >= 0 ? 1 : -1;
    const int64_t bias = dMinor >= 0 ? 1 : 0;
    const int64_t start0 = xMajor_ ? x0 : y0;
    const int64_t start1 = xMajor_ ? y0 : x0;
    const int64_t lo0 = xMajor_ ? clip.left : clip.top;
    const int64_t hi0 = (xMajor_ ? clip.right : clip.bottom) - 1;
    const int64_t lo1 = xMajor_ ? clip.top : clip.left;
    const int64_t hi1 = (xMajor_ ? clip.bottom : clip.right) - 1;

    // Steps whose major coordinate is inside the clip.
    int64_t first = 0, last = D - 1;
    if (majorStep_ > 0) {
        first = std::max(first, lo0 - start0);
        last = std::min(last, hi0 - start0);
    } else {
        first = std::max(first, start0 - hi0);
        last = std::min(last, start0 - lo0);
    }
    // Offsets m the minor coordinate may take; m(i) never decreases.
    const int64_t mLo = minorStep_ > 0 ? lo1 - start1 : start1 - hi1;
    const int64_t mHi = minorStep_ > 0 ? hi1 - start1 : start1 - lo1;
    if (mHi < 0 || first > last) return;
    const i128 twoD = i128(2) * D;
    if (mLo > 0) {
        if (a == 0) return;
        first = std::max(first, clampedQuotient(twoD * mLo - D + bias, i128(2) * a, true));
    }
    if (a != 0) last = std::min(last, clampedQuotient(twoD * (i128(mHi) + 1) - D + bias - 1, i128(2) * a, false));
    if (first > last) return;

    const i128 n0 = i128(2) * first * a + D - bias;
    const i128 n1 = i128(2) * last * a + D - bias;
    count_ = last - first + 1;
    major_ = start0 + majorStep_ * first;
    minor_ = start1 + minorStep_ * static_cast<int64_t>(n0 / twoD);
    lastMajor_ = start0 + majorStep_ * last;
    lastMinor_ = start1 + minorStep_ * static_cast<int64_t>(n1 / twoD);
    error_ = static_cast<int64_t>(n0 % twoD);
    errorStep_ = 2 * a;
    errorWrap_ = static_cast<int64_t>(twoD);
}

PixelRect ThinLineWalk::bounds() const {
    if (count_ == 0) return {};
    const int64_t x0 = xMajor_ ? major_ : minor_, y0 = xMajor_ ? minor_ : major_;
    const int64_t x1 = xMajor_ ? lastMajor_ : lastMinor_, y1 = xMajor_ ? lastMinor_ : lastMajor_;
    return {static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
            static_cast<int>(std::max(x0, x1) + 1), static_cast<int>(std::max(y0, y1) + 1)};
}
