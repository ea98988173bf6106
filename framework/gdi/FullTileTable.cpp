#include "FullTileTable.h"

#include "ProcessorFeatures.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Counts along a row of tiles wholly on the surface those not full, each
// tile's bits ORed with those below it if `below` is given: row[j + 1] =
// above[j + 1] + running + the count among tiles 0 .. j, for j < count.
// Returns running + the count among all of them.
int32_t countRow(const uint64_t* tiles, const uint64_t* below, int count, const int32_t* above, int32_t* row,
                 int32_t running) {
    for (int j = 0; j < count; ++j) {
        running += (tiles[j] | (below ? below[j] : 0)) != ~uint64_t(0);
        row[j + 1] = above[j + 1] + running;
    }
    return running;
}

// The same four tiles at a time: which of them are not full is four bits,
// and their running counts within the four come from a table.
__attribute__((target("avx2"))) int32_t countRowAvx2(const uint64_t* tiles, const uint64_t* below, int count,
                                                     const int32_t* above, int32_t* row, int32_t running) {
    static constexpr auto kPrefix = [] {
        std::array<std::array<int32_t, 4>, 16> prefix{};
        for (int bits = 0; bits < 16; ++bits)
            for (int lane = 0, sum = 0; lane < 4; ++lane)
                prefix[bits][lane] = sum += (bits >> lane) & 1;
        return prefix;
    }();
    const __m256i full = _mm256_set1_epi64x(-1);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tiles + j));
        if (below) bits = _mm256_or_si256(bits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + j)));
        const int notFull = ~_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(bits, full))) & 0xF;
        __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefix[notFull].data()));
        sums = _mm_add_epi32(sums, _mm_set1_epi32(running));
        sums = _mm_add_epi32(sums, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + j + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j + 1), sums);
        running += std::popcount(static_cast<unsigned>(notFull));
    }
    return countRow(tiles + j, below ? below + j : nullptr, count - j, above + j, row + j, running);
}

const auto g_countRow = ProcessorHasAvx2() ? countRowAvx2 : countRow;

}  // namespace

void FullTileTable::build(const CoverageMask& mask, const uint64_t* under) {
    // The touched area within the band's rows.
    x0_ = std::max(mask.dirtyX0(), 0);
    y0_ = std::max(mask.dirtyY0(), top_ >> 3);
    const int x1 = std::min(mask.dirtyX1(), mask.tilesPerRow() - 1);
    const int y1 = std::min(mask.dirtyY1(), std::min(mask.tileRows(), (bottom_ + 7) >> 3) - 1);
    // An untouched mask's bounds are empty the widest way: compare, do not subtract.
    if (x0_ > x1 || y0_ > y1) {
        clear();
        return;
    }
    columns_ = x1 - x0_ + 1;
    rows_ = y1 - y0_ + 1;
    const std::size_t stride = static_cast<std::size_t>(columns_) + 1;
    // Sized for the whole mask, so that a growing area never allocates.
    const std::size_t most = (static_cast<std::size_t>(mask.tilesPerRow()) + 1) * (mask.tileRows() + 1);
    if (notFull_.size() < most) notFull_.resize(most);
    std::fill_n(notFull_.begin(), stride, 0);
    for (int i = 0; i < rows_; ++i) {
        const int ty = y0_ + i;
        const int32_t* above = notFull_.data() + static_cast<std::size_t>(i) * stride;
        int32_t* row = notFull_.data() + static_cast<std::size_t>(i + 1) * stride;
        const uint64_t* tiles = mask.tiles() + static_cast<std::size_t>(ty) * mask.tilesPerRow() + x0_;
        const uint64_t* below = under ? under + static_cast<std::size_t>(ty) * mask.tilesPerRow() + x0_ : nullptr;
        row[0] = 0;
        // Only the last tile column and row can reach past the surface;
        // the tiles before them need no mask of what is on it.
        int whole = columns_;
        if (ty == mask.tileRows() - 1 && mask.keep(x0_, ty) != ~uint64_t(0))
            whole = 0;
        else if (mask.keep(x1, ty) != ~uint64_t(0))
            whole = columns_ - 1;
        int32_t count = g_countRow(tiles, below, whole, above, row, 0);
        for (int j = whole; j < columns_; ++j) {
            const uint64_t bits = tiles[j] | (below ? below[j] : 0) | ~mask.keep(x0_ + j, ty);
            count += bits != ~uint64_t(0);
            row[j + 1] = above[j + 1] + count;
        }
    }
    growCore();
}

void FullTileTable::growCore() {
    core_ = {};
    int tx0 = columns_ / 2, ty0 = rows_ / 2, tx1 = tx0 + 1, ty1 = ty0 + 1;
    if (!columns_ || !rows_ || notFullIn(tx0, ty0, tx1, ty1)) return;
    // Widens the rectangle a column or row at a time while the new one is full.
    for (bool grew = true; grew;) {
        grew = false;
        if (tx0 > 0 && !notFullIn(tx0 - 1, ty0, tx0, ty1)) --tx0, grew = true;
        if (tx1 < columns_ && !notFullIn(tx1, ty0, tx1 + 1, ty1)) ++tx1, grew = true;
        if (ty0 > 0 && !notFullIn(tx0, ty0 - 1, tx1, ty0)) --ty0, grew = true;
        if (ty1 < rows_ && !notFullIn(tx0, ty1, tx1, ty1 + 1)) ++ty1, grew = true;
    }
    // Tiles cut by the surface's or the band's edge are full only as far as those go.
    core_ = {(x0_ + tx0) * 8, (y0_ + ty0) * 8, std::min((x0_ + tx1) * 8, width_), std::min((y0_ + ty1) * 8, bottom_)};
}
