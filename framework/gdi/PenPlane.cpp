#include "PenPlane.h"

#include "ProcessorFeatures.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Marks tiles[i] for each i set in `listed` with `slot` where bits[i] is set.
template <class Tile>
void markTiles(Tile* tiles, const uint64_t* bits, uint64_t listed, uint8_t slot) {
    for (; listed; listed &= listed - 1) {
        const int i = std::countr_zero(listed);
        for (uint64_t b = bits[i]; b; b &= b - 1)
            tiles[i].marks[std::countr_zero(b)] = slot;
    }
}

// The same with a byte mask made of each tile's bits, 32 pixels at a time.
template <class Tile>
__attribute__((target("avx2"))) void markTilesAvx2(Tile* tiles, const uint64_t* bits, uint64_t listed, uint8_t slot) {
    // Byte i of a half takes byte i / 8 of the bits (in the second half
    // i / 8 + 4), the one that holds its pixel's row, and tests its column.
    const __m256i columns = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i rows03 = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                            3, 3, 3, 3, 3, 3, 3);
    const __m256i rows47 = _mm256_add_epi8(rows03, _mm256_set1_epi8(4));
    const __m256i value = _mm256_set1_epi8(static_cast<char>(slot));
    for (; listed; listed &= listed - 1) {
        const int i = std::countr_zero(listed);
        const __m256i all = _mm256_set1_epi64x(static_cast<long long>(bits[i]));
        auto* half = reinterpret_cast<__m256i*>(tiles[i].marks);
        const __m256i low = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, rows03), columns), columns);
        const __m256i high = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, rows47), columns), columns);
        _mm256_store_si256(half, _mm256_blendv_epi8(_mm256_load_si256(half), value, low));
        _mm256_store_si256(half + 1, _mm256_blendv_epi8(_mm256_load_si256(half + 1), value, high));
    }
}

// Which of a tile's 64 pixels are marked written, as bits.
uint64_t writtenBits(const uint8_t* marks) {
    uint64_t written = 0;
    for (int i = 0; i < 64; ++i)
        written |= uint64_t(marks[i] == PenPlane::kWritten) << i;
    return written;
}

__attribute__((target("avx2"))) uint64_t writtenBitsAvx2(const uint8_t* marks) {
    const __m256i written = _mm256_set1_epi8(static_cast<char>(PenPlane::kWritten));
    const auto* half = reinterpret_cast<const __m256i*>(marks);
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_load_si256(half), written)));
    const auto high =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_load_si256(half + 1), written)));
    return low | uint64_t(high) << 32;
}

// Writes the colour of each pixel of the tile at `line` whose bit is set
// in `bits`, its slot's in `colours`.
void writeTile(uint32_t* line, int stride, const uint8_t* marks, uint64_t bits, const uint32_t* colours, bool) {
    for (; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        line[static_cast<std::ptrdiff_t>(i >> 3) * stride + (i & 7)] = colours[marks[i]];
    }
}

// The same a row at a time: the marks of a row, widened, pick their
// colours from two registers of eight. A tile wholly on the surface has
// each row read, blended and written back whole, as CoverageMask::paint()
// does; a masked store writes only the pixels set, for tiles reaching past
// the surface's right edge.
__attribute__((target("avx2"))) void writeTileAvx2(uint32_t* line, int stride, const uint8_t* marks, uint64_t bits,
                                                   const uint32_t* colours, bool wholeRows) {
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + 8));
    for (; bits; bits >>= 8, line += stride, marks += 8) {
        const int byte = static_cast<int>(bits & 0xFF);
        if (!byte) continue;
        uint64_t row;
        std::memcpy(&row, marks, sizeof row);
        const __m256i slot = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(row)));
        // Slots 8 .. 15 have bit 3 set: shifted to the sign, it picks the second register.
        const __m256i colour =
            _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(first, slot)),
                                                 _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(second, slot)),
                                                 _mm256_castsi256_ps(_mm256_slli_epi32(slot, 28))));
        const __m256i mask = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(byte), lanes), lanes);
        auto* pixels = reinterpret_cast<__m256i*>(line);
        if (wholeRows)
            _mm256_storeu_si256(pixels, _mm256_blendv_epi8(_mm256_loadu_si256(pixels), colour, mask));
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(line), mask, colour);
    }
}

const bool g_avx2 = ProcessorHasAvx2();
uint64_t (*const g_writtenBits)(const uint8_t*) = g_avx2 ? writtenBitsAvx2 : writtenBits;
void (*const g_writeTile)(uint32_t*, int, const uint8_t*, uint64_t, const uint32_t*, bool) = g_avx2 ? writeTileAvx2
                                                                                                    : writeTile;

}  // namespace

void PenPlane::reset(int tilesPerRow, int tileRows) {
    tilesPerRow = std::max(tilesPerRow, 0);
    tileRows = std::max(tileRows, 0);
    if (tilesPerRow != tilesPerRow_ || tileRows != tileRows_) {
        tiles_.assign(static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(tileRows), Tile{});
        tilesPerRow_ = tilesPerRow;
        tileRows_ = tileRows;
    }
}

uint8_t PenPlane::slot(uint32_t pixel) {
    for (int i = 0; i < used_; ++i)
        if (colours_[static_cast<std::size_t>(i)] == pixel) return static_cast<uint8_t>(i);
    if (used_ == kSlots) return kWritten;
    colours_[static_cast<std::size_t>(used_)] = pixel;
    return static_cast<uint8_t>(used_++);
}

void PenPlane::markRun(int tx, int ty, const uint64_t* bits, uint64_t listed, uint8_t slot) {
    Tile* tiles = &tiles_[index(tx, ty)];
    if (g_avx2)
        markTilesAvx2(tiles, bits, listed, slot);
    else
        markTiles(tiles, bits, listed, slot);
}

void PenPlane::compose(const PixelView& surface, const uint64_t* painted, int tx0, int ty0, int tx1, int ty1) {
    if (!surface.pixels) return;
    tx0 = std::max(tx0, 0);
    ty0 = std::max(ty0, 0);
    tx1 = std::min(tx1, tilesPerRow_ - 1);
    ty1 = std::min(ty1, tileRows_ - 1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int y = ty * 8;
        // The rows of this tile row on the surface.
        const int rows = std::clamp(surface.height - y, 0, 8);
        const uint64_t rowKeep = rows == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * rows)) - 1;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const std::size_t i = index(tx, ty);
            if (!painted[i]) continue;
            uint8_t* marks = tiles_[i].marks;
            const uint64_t bits = painted[i] & ~g_writtenBits(marks);
            if (!bits) continue;
            const int x = tx * 8;
            const int columns = std::clamp(surface.width - x, 0, 8);
            const uint64_t keep = rowKeep & (kEveryByte * ((1u << columns) - 1));
            if (bits & keep)
                g_writeTile(&surface.at(x, y), surface.stride, marks, bits & keep, colours_.data(), columns == 8);
            std::memset(marks, kWritten, sizeof tiles_[i].marks);
        }
    }
}
