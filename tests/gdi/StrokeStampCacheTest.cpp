#include "gdi/StrokeStampCache.h"
#include "gdi/WideLineSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kTilesPerRow = 50;

struct Stroke {
    int dx, dy, width;
};

using Pixels = std::vector<std::pair<int, int>>;  // (x, y) from the start pixel, sorted

Pixels StrokePixels(const Stroke& s) {
    Pixels out;
    WideLineSpans spans(0, 0, s.dx, s.dy, s.width);
    spans.seek(spans.top());
    for (int64_t y = spans.top(); y <= spans.bottom(); ++y, spans.next()) {
        int64_t left, right;
        if (spans.span(left, right))
            for (int64_t x = left; x <= right; ++x)
                out.emplace_back(int(x), int(y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Checks everything StrokeBatch relies on: the stamp's tiles hold exactly the
// stroke's pixels moved to (ax, ay), each tile once, with matching offsets and
// bounds, and the padding ORs nothing.
void ExpectStampIsStroke(const StrokeStampCache& cache, const StrokeStampCache::Stamp& stamp, const Stroke& s, int ax,
                         int ay, const Pixels& expected) {
    SCOPED_TRACE(testing::Message() << "delta " << s.dx << "," << s.dy << " width " << s.width << " at " << ax << ","
                                    << ay);
    ASSERT_GT(stamp.count, 0);
    ASSERT_EQ(stamp.padded % StrokeStampCache::kGroup, 0);
    ASSERT_GE(stamp.padded, stamp.count);
    ASSERT_LT(stamp.padded, stamp.count + StrokeStampCache::kGroup);
    Pixels got;
    std::set<std::pair<int, int>> tiles;
    int minTx = 127, maxTx = -128, minTy = 127, maxTy = -128;
    for (uint32_t k = stamp.first; k < stamp.first + stamp.padded; ++k) {
        const uint64_t bits = cache.bits()[k];
        const int tx = cache.tiles()[2 * k], ty = cache.tiles()[2 * k + 1];
        EXPECT_EQ(cache.offsets()[k], ty * kTilesPerRow + tx);
        if (k >= stamp.first + stamp.count) {
            EXPECT_EQ(bits, 0u) << "padding";
            continue;
        }
        EXPECT_NE(bits, 0u);
        EXPECT_TRUE(tiles.insert({tx, ty}).second) << "tile " << tx << "," << ty << " twice";
        minTx = std::min(minTx, tx), maxTx = std::max(maxTx, tx);
        minTy = std::min(minTy, ty), maxTy = std::max(maxTy, ty);
        for (int bit = 0; bit < 64; ++bit)
            if (bits >> bit & 1) got.emplace_back(8 * tx + bit % 8 - ax, 8 * ty + bit / 8 - ay);
    }
    EXPECT_EQ(stamp.minTx, minTx);
    EXPECT_EQ(stamp.maxTx, maxTx);
    EXPECT_EQ(stamp.minTy, minTy);
    EXPECT_EQ(stamp.maxTy, maxTy);
    std::sort(got.begin(), got.end());
    EXPECT_TRUE(got == expected) << got.size() << " pixels instead of " << expected.size();
}

}  // namespace

// Each delta is rasterised once and the other start positions are shifted
// copies; every one of the 64 must equal the stroke itself.
TEST(StrokeStampCache, EveryStartPositionHoldsTheStroke) {
    std::vector<Stroke> strokes = {
        {0, 0, 2},     {0, 0, 5},    {1, 0, 2},      {0, -1, 3},     {7, 0, 3},      {0, 9, 4},
        {8, 8, 2},     {-8, 8, 3},   {17, 5, 3},     {-3, 40, 3},    {256, 256, 32}, {-256, -256, 32},
        {256, -1, 31}, {-1, 256, 2}, {-256, 255, 5}, {100, -37, 17},
    };
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> delta(-120, 120), width(2, 5);
    for (int n = 0; n < 60; ++n)
        strokes.push_back({delta(rng), delta(rng), width(rng)});

    StrokeStampCache cache;
    cache.setLayout(kTilesPerRow);
    for (const Stroke& s : strokes) {
        ASSERT_TRUE(StrokeStampCache::fits(s.dx, s.dy, s.width));
        const Pixels expected = StrokePixels(s);
        for (int ay = 0; ay < 8; ++ay)
            for (int ax = 0; ax < 8; ++ax) {
                const StrokeStampCache::Stamp* stamp = cache.find(s.dx, s.dy, s.width, ax, ay);
                ASSERT_NE(stamp, nullptr);
                ExpectStampIsStroke(cache, *stamp, s, ax, ay, expected);
                if (HasFatalFailure() || HasNonfatalFailure()) return;
            }
    }
}

// The tiles of a stamp as built, to compare later builds and lookups with.
struct Snapshot {
    std::vector<uint64_t> bits;
    std::vector<int> tiles;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const StrokeStampCache& cache, const StrokeStampCache::Stamp& stamp) {
    Snapshot out;
    out.bits.assign(cache.bits() + stamp.first, cache.bits() + stamp.first + stamp.padded);
    out.tiles.assign(cache.tiles() + 2 * size_t(stamp.first), cache.tiles() + 2 * size_t(stamp.first + stamp.padded));
    out.tiles.insert(out.tiles.end(), {stamp.count, stamp.minTx, stamp.maxTx, stamp.minTy, stamp.maxTy});
    return out;
}

// Wide, long strokes fill the stamp store many times over, so new stamps take
// the place of old ones: a stamp lookup() still returns must be intact, and a
// dropped one is built again the same.
TEST(StrokeStampCache, StampsStayIntactWhileOldOnesAreDropped) {
    std::mt19937 rng(7);
    // Stamps of very different sizes leave gaps of any length at the end of
    // the store.
    std::uniform_int_distribution<int> longDelta(200, 256), shortDelta(-20, 20), sign(0, 1), position(0, 63);
    std::uniform_int_distribution<int> wide(28, 32), narrow(2, 5);
    std::vector<Stroke> strokes;
    for (int n = 0; n < 30; ++n) {
        strokes.push_back(
            {sign(rng) ? longDelta(rng) : -longDelta(rng), sign(rng) ? longDelta(rng) : -longDelta(rng), wide(rng)});
        strokes.push_back({shortDelta(rng), shortDelta(rng), narrow(rng)});
    }

    StrokeStampCache cache;
    cache.setLayout(kTilesPerRow);
    std::vector<Snapshot> built(strokes.size() * 64);  // by stroke * 64 + ay * 8 + ax; empty until built
    int checked = 0, kept = 0, dropped = 0;
    std::uniform_int_distribution<size_t> pick(0, strokes.size() - 1);
    for (int n = 0; n < 60000; ++n) {
        const size_t i = pick(rng);
        const int at = position(rng);
        const Stroke& s = strokes[i];
        const StrokeStampCache::Stamp* stamp = cache.find(s.dx, s.dy, s.width, at % 8, at / 8);
        ASSERT_NE(stamp, nullptr);
        Snapshot& first = built[i * 64 + at];
        if (first.bits.empty()) {
            first = Take(cache, *stamp);
            if (checked++ < 100) ExpectStampIsStroke(cache, *stamp, s, at % 8, at / 8, StrokePixels(s));
        } else {
            ASSERT_TRUE(Take(cache, *stamp) == first) << "stroke " << i << " at " << at;
        }

        const size_t j = pick(rng);
        const int bt = position(rng);
        const Stroke& t = strokes[j];
        if (const StrokeStampCache::Stamp* old = cache.lookup(t.dx, t.dy, t.width, bt % 8, bt / 8)) {
            ++kept;
            ASSERT_TRUE(Take(cache, *old) == built[j * 64 + bt]) << "stroke " << j << " at " << bt;
        } else if (!built[j * 64 + bt].bits.empty()) {
            ++dropped;
        }
    }
    // Both paths ran: stamps were dropped, and survivors were checked.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(dropped, 1000);
}
