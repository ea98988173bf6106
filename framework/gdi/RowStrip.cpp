#include "RowStrip.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// floor(v / d) for 0 <= v < 8d < 2^31, in each lane: the float quotient is
// off by at most one where v / d is within a few millionths of a whole
// number, and the remainder tells which way.
__attribute__((target("avx2"))) __m256i lanesFloorDiv(__m256i v, __m256i d, __m256 inverse) {
    __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(v), inverse));
    const __m256i rest = _mm256_sub_epi32(v, _mm256_mullo_epi32(q, d));
    q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest));  // rest < 0: one less
    q = _mm256_sub_epi32(q,
                         _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(d, _mm256_set1_epi32(1))));  // rest >= d: one more
    return q;
}

__attribute__((target("avx2"))) int32_t lane(__m256i v, int index) {
    alignas(32) int32_t values[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(values), v);
    return values[index];
}

__attribute__((target("avx2"))) int orIntoAvx2(const RowStrip::Bounds& b, int firstRow, int rows, uint64_t* tiles,
                                               int tilesPerRow, int width, int& tx0) {
    // Every value below fits 32 bits: the columns lie near the surface
    // and the remainders below 8d.
    constexpr int64_t kMostColumn = int64_t(1) << 28;
    if (b.d <= 0 || b.d >= (int64_t(1) << 27) || std::abs(b.dq) > 64) return -1;
    const int64_t leftFirst = b.x0 + b.loQ, rightFirst = b.x0 + b.hiQ;
    if (std::abs(leftFirst) > kMostColumn || std::abs(rightFirst) > kMostColumn) return -1;

    const __m256i j = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i d = _mm256_set1_epi32(static_cast<int32_t>(b.d));
    const __m256 inverse = _mm256_set1_ps(1.0f / static_cast<float>(b.d));
    const __m256i along = _mm256_mullo_epi32(j, _mm256_set1_epi32(static_cast<int32_t>(b.dq)));
    const __m256i spread = _mm256_mullo_epi32(j, _mm256_set1_epi32(static_cast<int32_t>(b.dr)));
    const __m256i left = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(leftFirst)), along),
        lanesFloorDiv(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.loR)), spread), d, inverse));
    const __m256i right = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(rightFirst)), along),
        lanesFloorDiv(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.hiR)), spread), d, inverse));

    // Both bounds move one way from row to row: their extremes are the
    // first row's and the last's.
    const int32_t leftLast = lane(left, rows - 1), rightLast = lane(right, rows - 1);
    const int32_t base = std::min<int32_t>(static_cast<int32_t>(leftFirst), leftLast) & ~7;
    const int32_t most = std::max<int32_t>(static_cast<int32_t>(rightFirst), rightLast);
    if (base < 0 || most >= width || most - base > 31 || (base >> 3) + 3 >= tilesPerRow) return -1;

    // Each lane's run as bits from the base column; lanes past the last row
    // and rows without pixels are empty.
    const __m256i from = _mm256_sub_epi32(left, _mm256_set1_epi32(base));
    __m256i count =
        _mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(right, left), _mm256_set1_epi32(1)), _mm256_setzero_si256());
    count = _mm256_and_si256(count, _mm256_cmpgt_epi32(_mm256_set1_epi32(rows), j));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i run = _mm256_sllv_epi32(_mm256_sub_epi32(_mm256_sllv_epi32(one, count), one), from);

    // Byte c of row j goes to byte j of tile c: within each half, gather the
    // rows' bytes column by column, then pair the halves' words.
    const __m256i gather = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                            13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m256i words =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(run, gather), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    words = _mm256_sll_epi64(words, _mm_cvtsi32_si128(8 * firstRow));

    tx0 = base >> 3;
    auto* at = reinterpret_cast<__m256i*>(tiles + tx0);
    const __m256i old = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, _mm256_or_si256(old, words));
    const __m256i added = _mm256_andnot_si256(old, words);
    const __m128i halves = _mm_or_si128(_mm256_castsi256_si128(added), _mm256_extracti128_si256(added, 1));
    uint64_t fresh = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(halves, _mm_unpackhi_epi64(halves, halves))));
    // One bit for each row with a new pixel.
    fresh |= fresh >> 4;
    fresh |= fresh >> 2;
    fresh |= fresh >> 1;
    return std::popcount(fresh & 0x0101010101010101ull);
}

bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool g_avx2 = hasAvx2();

}  // namespace

bool RowStrip::available() { return g_avx2; }

int RowStrip::orInto(const Bounds& bounds, int firstRow, int rows, uint64_t* tiles, int tilesPerRow, int width,
                     int& tx0) {
    if (!g_avx2) return -1;
    return orIntoAvx2(bounds, firstRow, rows, tiles, tilesPerRow, width, tx0);
}
