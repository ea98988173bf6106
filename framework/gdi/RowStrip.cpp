#include "RowStrip.h"

#include "ProcessorFeatures.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

namespace {

// floor(v / d) in each lane, for -8d < v < 8d < 2^31: the float quotient,
// truncated, is off by at most one (towards zero, or where v / d lies
// within a few millionths of a whole number either way), and the
// remainder tells which way. Sets `rest` to v - floor(v / d) * d.
__attribute__((target("avx2"))) __m256i lanesFloorDiv(__m256i v, __m256i d, __m256 inverse, __m256i& rest) {
    __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(v), inverse));
    rest = _mm256_sub_epi32(v, _mm256_mullo_epi32(q, d));
    const __m256i below = _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest);  // rest < 0: one less
    q = _mm256_add_epi32(q, below);
    rest = _mm256_add_epi32(rest, _mm256_and_si256(below, d));
    const __m256i above = _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(d, _mm256_set1_epi32(1)));  // rest >= d: one more
    q = _mm256_sub_epi32(q, above);
    rest = _mm256_sub_epi32(rest, _mm256_and_si256(above, d));
    return q;
}

__attribute__((target("avx2"))) int32_t lane(__m256i v, int index) {
    return _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(index)));
}

// One bound of the rows in the eight lanes: the column, and the remainder
// of its floor division, stepped eight rows at a time.
struct LaneBound {
    __m256i column, rest;
    // The bound in the lanes, from its column and remainder at the given
    // row and each lane's rows from there times the step's two parts.
    __attribute__((target("avx2"))) static LaneBound start(int64_t column, int64_t rest, __m256i along, __m256i spread,
                                                           __m256i d, __m256 inverse) {
        LaneBound bound;
        const __m256i q = lanesFloorDiv(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(rest)), spread), d,
                                        inverse, bound.rest);
        bound.column = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(column)), along), q);
        return bound;
    }
    __attribute__((target("avx2"))) void nextEight(__m256i eightQ, __m256i eightR, __m256i d, __m256i dLess1) {
        rest = _mm256_add_epi32(rest, eightR);
        const __m256i wraps = _mm256_cmpgt_epi32(rest, dLess1);
        rest = _mm256_sub_epi32(rest, _mm256_and_si256(wraps, d));
        column = _mm256_sub_epi32(_mm256_add_epi32(column, eightQ), wraps);
    }
};

__attribute__((target("avx2"))) __m256i loadLanes(const int32_t* values) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(values));
}

__attribute__((target("avx2"))) void storeLanes(int32_t* values, __m256i lanes) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), lanes);
}

__attribute__((target("avx2"))) RowStrip::Written orRowsAvx2(const RowStrip::Bounds* b, int64_t top, int64_t bottom,
                                                             uint64_t* tiles, int tilesPerRow, int width,
                                                             RowStrip::Lanes& kept, int64_t& next) {
    RowStrip::Written out;
    out.done = top;
    out.tx0 = INT_MAX;
    out.tx1 = INT_MIN;
    const int64_t goesOnAt = next;
    next = -1;
    if (top < 0 || tilesPerRow < 4 || width > 8 * tilesPerRow) return out;
    const __m256i j = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    LaneBound left, right;
    __m256i d, dLess1, stepQ, stepR;
    if (!b) {
        // Going on from the last call: the lanes stand at row top.
        if (goesOnAt != top) return out;
        left = {loadLanes(kept.leftColumn), loadLanes(kept.leftRest)};
        right = {loadLanes(kept.rightColumn), loadLanes(kept.rightRest)};
        d = _mm256_set1_epi32(kept.d);
        dLess1 = _mm256_set1_epi32(kept.d - 1);
        stepQ = _mm256_set1_epi32(kept.stepQ);
        stepR = _mm256_set1_epi32(kept.stepR);
    } else {
        // Every value below fits 32 bits: the columns lie near the surface
        // and the remainders within 8d of 0.
        constexpr int64_t kMostColumn = int64_t(1) << 28;
        if (b->d <= 0 || b->d >= (int64_t(1) << 27) || std::abs(b->dq) > 64) return out;
        const int64_t leftTop = b->x0 + b->loQ, rightTop = b->x0 + b->hiQ;
        if (std::abs(leftTop) > kMostColumn || std::abs(rightTop) > kMostColumn) return out;
        // Lane j is row (top & ~7) + j: j - (top & 7) rows from the given one.
        const __m256i offset = _mm256_sub_epi32(j, _mm256_set1_epi32(static_cast<int32_t>(top & 7)));
        d = _mm256_set1_epi32(static_cast<int32_t>(b->d));
        dLess1 = _mm256_set1_epi32(static_cast<int32_t>(b->d - 1));
        const __m256 inverse = _mm256_set1_ps(1.0f / static_cast<float>(b->d));
        const __m256i along = _mm256_mullo_epi32(offset, _mm256_set1_epi32(static_cast<int32_t>(b->dq)));
        const __m256i spread = _mm256_mullo_epi32(offset, _mm256_set1_epi32(static_cast<int32_t>(b->dr)));
        left = LaneBound::start(leftTop, b->loR, along, spread, d, inverse);
        right = LaneBound::start(rightTop, b->hiR, along, spread, d, inverse);
        // Eight rows' step, split as the rows' is: 8 * dr < 8d.
        int64_t eightQ = 8 * b->dq, eightR = 8 * b->dr;
        for (; eightR >= b->d; eightR -= b->d)
            ++eightQ;
        stepQ = _mm256_set1_epi32(static_cast<int32_t>(eightQ));
        stepR = _mm256_set1_epi32(static_cast<int32_t>(eightR));
        kept.d = static_cast<int32_t>(b->d);
        kept.stepQ = static_cast<int32_t>(eightQ);
        kept.stepR = static_cast<int32_t>(eightR);
    }

    const __m256i one = _mm256_set1_epi32(1);
    // Byte c of row j goes to byte j of tile c: within each half, gather the
    // rows' bytes column by column, then pair the halves' words.
    const __m256i gather = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                            13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i pair = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i lastColumn = _mm256_set1_epi32(width - 1);
    const int32_t lastBase = 8 * (tilesPerRow - 4);
    for (int64_t y = top & ~int64_t(7); y <= bottom; y += 8) {
        const int firstLane = static_cast<int>(std::max<int64_t>(top - y, 0));
        const int lastLane = static_cast<int>(std::min<int64_t>(bottom - y, 7));
        // The runs cut to the surface's columns; a row wholly beside it is
        // left empty.
        const __m256i from = _mm256_max_epi32(left.column, _mm256_setzero_si256());
        const __m256i to = _mm256_min_epi32(right.column, lastColumn);
        // Both bounds move one way from row to row: their extremes are the
        // first row's and the last's. The four tiles written stay within
        // the row of tiles.
        const int32_t base = std::min(std::min(lane(from, firstLane), lane(from, lastLane)) & ~7, lastBase);
        const int32_t most = std::max(lane(to, firstLane), lane(to, lastLane));
        if (most - base > 31) {
            out.done = std::max(y, top);
            return out;
        }
        // Each lane's run as bits from the base column; lanes outside the
        // rows and rows without pixels are empty.
        const __m256i rows = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(firstLane), j),
                                                 _mm256_cmpgt_epi32(_mm256_set1_epi32(lastLane + 1), j));
        __m256i count = _mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(to, from), one), _mm256_setzero_si256());
        count = _mm256_and_si256(count, rows);
        const __m256i run = _mm256_sllv_epi32(_mm256_sub_epi32(_mm256_sllv_epi32(one, count), one),
                                              _mm256_sub_epi32(from, _mm256_set1_epi32(base)));
        const __m256i words = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(run, gather), pair);

        const int tx = base >> 3;
        auto* at = reinterpret_cast<__m256i*>(tiles + (y >> 3) * tilesPerRow + tx);
        const __m256i old = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, _mm256_or_si256(old, words));
        const __m256i added = _mm256_andnot_si256(old, words);
        const __m128i halves = _mm_or_si128(_mm256_castsi256_si128(added), _mm256_extracti128_si256(added, 1));
        uint64_t fresh =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(halves, _mm_unpackhi_epi64(halves, halves))));
        // One bit for each row with a new pixel.
        fresh |= fresh >> 4;
        fresh |= fresh >> 2;
        fresh |= fresh >> 1;
        out.fresh += std::popcount(fresh & 0x0101010101010101ull);
        out.tx0 = std::min(out.tx0, tx);
        out.tx1 = std::max(out.tx1, tx + 3);

        left.nextEight(stepQ, stepR, d, dLess1);
        right.nextEight(stepQ, stepR, d, dLess1);
    }
    out.done = bottom + 1;
    // Rows that end a tile row leave the lanes at the next tile row's start.
    if (((bottom + 1) & 7) == 0) {
        storeLanes(kept.leftColumn, left.column);
        storeLanes(kept.leftRest, left.rest);
        storeLanes(kept.rightColumn, right.column);
        storeLanes(kept.rightRest, right.rest);
        next = bottom + 1;
    }
    return out;
}

const bool g_avx2 = ProcessorHasAvx2();

}  // namespace

bool RowStrip::available() { return g_avx2; }

RowStrip::Written RowStrip::orRows(const Bounds* bounds, int64_t top, int64_t bottom, uint64_t* tiles, int tilesPerRow,
                                   int width) {
    if (!g_avx2 || top > bottom) {
        next_ = -1;
        Written none;
        none.done = top;
        return none;
    }
    return orRowsAvx2(bounds, top, bottom, tiles, tilesPerRow, width, lanes_, next_);
}
