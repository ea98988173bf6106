#include "CoverageMask.h"

#include "ProcessorFeatures.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <climits>

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

void resetBounds(int& x0, int& y0, int& x1, int& y1) {
    x0 = y0 = INT_MAX;
    x1 = y1 = INT_MIN;
}

// Writes `pixel` into the 8 x 8 block at `line` wherever `bits` is set.
void writeTile(uint32_t* line, int stride, uint64_t bits, uint32_t pixel) {
    for (; bits; bits >>= 8, line += stride) {
        unsigned byte = static_cast<unsigned>(bits & 0xFF);
        if (byte == 0xFF) {
            std::fill_n(line, 8, pixel);
            continue;
        }
        for (; byte; byte &= byte - 1)
            line[std::countr_zero(byte)] = pixel;
    }
}

// The same a row at a time: a stroke's edge leaves rows of a tile partly
// set, and writing those pixel by pixel is what costs when many pens each
// paint a large area. A masked store touches only the pixels it writes, so
// it is the one for tiles that may reach past the surface's edge. For a
// tile wholly on the surface each row is read, blended and written back
// whole, which some processors do much faster than a masked store
// (measured: half the time on this project's AMD machines).
template <bool kWholeRows>
__attribute__((target("avx2"))) void writeTileAvx2(uint32_t* line, int stride, uint64_t bits, uint32_t pixel) {
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i value = _mm256_set1_epi32(static_cast<int>(pixel));
    for (; bits; bits >>= 8, line += stride) {
        const int byte = static_cast<int>(bits & 0xFF);
        if (!byte) continue;
        const __m256i mask = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(byte), lanes), lanes);
        auto* row = reinterpret_cast<__m256i*>(line);
        if constexpr (kWholeRows)
            _mm256_storeu_si256(row, _mm256_blendv_epi8(_mm256_loadu_si256(row), value, mask));
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(row), mask, value);
    }
}

// The columns of a tile that hold a set bit, as the bits of a byte.
uint8_t tileColumns(uint64_t bits) {
    bits |= bits >> 32;
    bits |= bits >> 16;
    bits |= bits >> 8;
    return static_cast<uint8_t>(bits);
}

// Takes the bits to write out of tiles row[0 .. count - 1] (count at most
// 64): each tile's bits under `keep`, less those set in `under` if given,
// go to bits[i]; the tile is cleared and `under` gets the bits. Returns
// which tiles have any, as bit i for tile i.
uint64_t takeRun(uint64_t* row, uint64_t* under, int count, uint64_t keep, uint64_t* bits) {
    uint64_t listed = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t b = row[i] & keep;
        row[i] = 0;
        if (under) {
            b &= ~under[i];
            under[i] |= b;
        }
        bits[i] = b;
        listed |= uint64_t(b != 0) << i;
    }
    return listed;
}

// The same four tiles at a time. Under the strokes of one of many pens,
// as good as every tile of the touched area is visited for a few bits.
__attribute__((target("avx2"))) uint64_t takeRunAvx2(uint64_t* row, uint64_t* under, int count, uint64_t keep,
                                                     uint64_t* bits) {
    const __m256i keepAll = _mm256_set1_epi64x(static_cast<long long>(keep));
    const __m256i zero = _mm256_setzero_si256();
    uint64_t listed = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* tiles = reinterpret_cast<__m256i*>(row + i);
        __m256i b = _mm256_and_si256(_mm256_loadu_si256(tiles), keepAll);
        _mm256_storeu_si256(tiles, zero);
        if (under) {
            auto* below = reinterpret_cast<__m256i*>(under + i);
            const __m256i was = _mm256_loadu_si256(below);
            b = _mm256_andnot_si256(was, b);
            _mm256_storeu_si256(below, _mm256_or_si256(was, b));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bits + i), b);
        const int empty = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(b, zero)));
        listed |= uint64_t(~empty & 0xF) << i;
    }
    if (i < count) listed |= takeRun(row + i, under ? under + i : nullptr, count - i, keep, bits + i) << i;
    return listed;
}

using RunTaker = uint64_t (*)(uint64_t*, uint64_t*, int, uint64_t, uint64_t*);
using TileWriter = void (*)(uint32_t*, int, uint64_t, uint32_t);
const bool g_avx2 = ProcessorHasAvx2();
// For tiles that may reach past the surface's right edge, and for the others.
const TileWriter g_writeTile = g_avx2 ? writeTileAvx2<false> : writeTile;
const TileWriter g_writeInnerTile = g_avx2 ? writeTileAvx2<true> : writeTile;
const RunTaker g_takeRun = g_avx2 ? takeRunAvx2 : takeRun;

}  // namespace

void CoverageMask::reset(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int tilesPerRow = (width + 7) / 8, tileRows = (height + 7) / 8;
    if (tilesPerRow != tilesPerRow_ || tileRows != tileRows_) {
        tiles_.assign(static_cast<size_t>(tilesPerRow) * tileRows, 0);
        tilesPerRow_ = tilesPerRow;
        tileRows_ = tileRows;
    } else {
        clearDirty();
    }
    width_ = width;
    height_ = height;
    // Tiles on the right and bottom edges may hold bits past the surface.
    lastColumnKeep_ = (width_ & 7) ? kEveryByte * ((1u << (width_ & 7)) - 1) : ~uint64_t(0);
    lastRowKeep_ = (height_ & 7) ? (uint64_t(1) << ((height_ & 7) * 8)) - 1 : ~uint64_t(0);
    resetBounds(dirtyX0_, dirtyY0_, dirtyX1_, dirtyY1_);
}

void CoverageMask::clearDirty() {
    for (int ty = std::max(dirtyY0_, 0); ty <= std::min(dirtyY1_, tileRows_ - 1); ++ty) {
        uint64_t* row = tiles_.data() + static_cast<size_t>(ty) * tilesPerRow_;
        for (int tx = std::max(dirtyX0_, 0); tx <= std::min(dirtyX1_, tilesPerRow_ - 1); ++tx)
            row[tx] = 0;
    }
}

void CoverageMask::cover(const uint64_t* tiles, int ty0, int ty1) {
    ty0 = std::max(ty0, 0);
    ty1 = std::min(ty1, tileRows_);
    if (ty0 >= ty1 || tilesPerRow_ == 0) return;
    const std::size_t first = static_cast<std::size_t>(ty0) * tilesPerRow_;
    const std::size_t last = static_cast<std::size_t>(ty1) * tilesPerRow_;
    for (std::size_t i = first; i < last; ++i)
        tiles_[i] |= tiles[i];
    touch(0, ty0, tilesPerRow_ - 1, ty1 - 1);
}

bool CoverageMask::allSet(std::size_t& cursor) const {
    for (; cursor < tiles_.size(); ++cursor) {
        const int tx = static_cast<int>(cursor % static_cast<std::size_t>(tilesPerRow_));
        const int ty = static_cast<int>(cursor / static_cast<std::size_t>(tilesPerRow_));
        if (!tileFull(tx, ty)) return false;
    }
    return true;
}

PixelRect CoverageMask::paint(const PixelView& surface, uint32_t pixel, uint64_t* under, PenPlane* plane,
                              uint8_t slot) {
    const bool writes = !plane || slot == PenPlane::kWritten;
    int minX, minY, maxX, maxY;
    resetBounds(minX, minY, maxX, maxY);
    const int ty0 = std::max(dirtyY0_, 0), ty1 = std::min(dirtyY1_, tileRows_ - 1);
    const int tx0 = std::max(dirtyX0_, 0), tx1 = std::min(dirtyX1_, tilesPerRow_ - 1);
    // Only the last column of tiles can reach past the surface's right
    // edge: it is done after the others, so that they need no test.
    const int lastColumn = tilesPerRow_ - 1;
    const int txEnd = std::min(tx1, lastColumn - 1);
    // A row's tiles are taken kRun at a time: first the bits each has to
    // write are worked out and the tiles with any are listed, without a
    // branch per tile (four tiles at a time where the processor can), then
    // the listed ones are written. Under a figure's strokes whether a tile
    // has bits is as good as random, and a branch on it, mispredicted every
    // other tile, cost more than the tile. So `under` is written for every
    // tile of the touched area, even with no bits: a band touches only
    // tiles of its own rows, and the two bands of a batch, painted on two
    // threads, never share a tile row.
    constexpr int kRun = 64;
    uint64_t runBits[kRun];
    for (int ty = ty0; ty <= ty1; ++ty) {
        const size_t rowStart = static_cast<size_t>(ty) * tilesPerRow_;
        uint64_t* row = tiles_.data() + rowStart;
        uint64_t* underRow = under ? under + rowStart : nullptr;
        const uint64_t rowKeep = ty == tileRows_ - 1 ? lastRowKeep_ : ~uint64_t(0);
        // The written bits of the row's tiles together, and its first and
        // last written tile: the bounds are worked out once per row.
        uint64_t rowBits = 0, firstBits = 0, lastBits = 0;
        int first = -1, last = -1;
        const auto write = [&](int tx, uint64_t bits, TileWriter writer) {
            if (first < 0) {
                first = tx;
                firstBits = bits;
            }
            last = tx;
            lastBits = bits;
            rowBits |= bits;
            if (writes) writer(&surface.at(tx * 8, ty * 8), surface.stride, bits, pixel);
        };
        for (int start = tx0; start <= txEnd; start += kRun) {
            const int count = std::min(kRun, txEnd - start + 1);
            const uint64_t listed =
                g_takeRun(row + start, underRow ? underRow + start : nullptr, count, rowKeep, runBits);
            // The plane marks a run's tiles in one call.
            if (plane && listed) plane->markRun(start, ty, runBits, listed, slot);
            for (uint64_t left = listed; left; left &= left - 1) {
                const int i = std::countr_zero(left);
                write(start + i, runBits[i], g_writeInnerTile);
            }
        }
        if (tx1 == lastColumn) {
            uint64_t bits;
            if (takeRun(row + lastColumn, underRow ? underRow + lastColumn : nullptr, 1, rowKeep & lastColumnKeep_,
                        &bits)) {
                if (plane) plane->markRun(lastColumn, ty, &bits, 1, slot);
                write(lastColumn, bits, g_writeTile);
            }
        }
        if (!rowBits) continue;
        minX = std::min(minX, first * 8 + std::countr_zero(tileColumns(firstBits)));
        maxX = std::max(maxX, last * 8 + 7 - std::countl_zero(tileColumns(lastBits)));
        minY = std::min(minY, ty * 8 + std::countr_zero(rowBits) / 8);
        maxY = std::max(maxY, ty * 8 + (63 - std::countl_zero(rowBits)) / 8);
    }
    resetBounds(dirtyX0_, dirtyY0_, dirtyX1_, dirtyY1_);
    if (minX > maxX) return {};
    return {minX, minY, maxX + 1, maxY + 1};
}
