#include "gdi/RowStrip.h"
#include "gdi/WideLineSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 196;  // not a whole number of tiles
constexpr int kTilesPerRow = (kWidth + 7) / 8;

// Strips written, and strips on the surface declined.
struct Counts {
    int written = 0, declined = 0;
};

// Every strip of every middle row of a stroke, at every row it can start
// on, ORed into a tile row holding random bits: the tiles must end up
// holding exactly the old bits and the rows' runs, and the count must be
// that of the rows that added a pixel. A strip that is declined must leave
// the tiles as they were.
void ExpectStripsAreRows(int x0, int y0, int x1, int y1, int width, std::mt19937& random, Counts& counts) {
    SCOPED_TRACE(testing::Message() << "stroke " << x0 << "," << y0 << " to " << x1 << "," << y1 << " width " << width);
    WideLineSpans line(x0, y0, x1, y1, width);
    int64_t from, to;
    if (!line.middleRows(from, to)) return;
    WideLineSpans::MiddleWalk walk(line);
    std::uniform_int_distribution<uint64_t> bits;
    // Only rows near the surface: a long stroke's others are all declined.
    for (int64_t top = std::max<int64_t>(from, -64); top <= std::min<int64_t>(to, 256); ++top) {
        const int64_t bottom = std::min(to, top | 7);
        const int rows = static_cast<int>(bottom - top + 1);
        std::vector<uint64_t> tiles(kTilesPerRow), expected(kTilesPerRow);
        // Sparse old bits, so that rows both add pixels and do not.
        for (uint64_t& tile : tiles)
            tile = bits(random) & bits(random) & bits(random);
        expected = tiles;
        int fresh = 0;
        bool inside = true;
        walk.seek(top);
        for (int64_t y = top; y <= bottom; ++y, walk.next()) {
            bool added = false;
            for (int64_t x = walk.left(); x <= walk.right(); ++x) {
                if (x < 0 || x >= kWidth) {
                    inside = false;
                    continue;
                }
                const uint64_t bit = uint64_t(1) << ((y & 7) * 8 + (x & 7));
                uint64_t& tile = expected[static_cast<std::size_t>(x >> 3)];
                added |= !(tile & bit);
                tile |= bit;
            }
            fresh += added;
        }
        walk.seek(top);
        const std::vector<uint64_t> before = tiles;
        int tx0 = -1;
        const int got =
            RowStrip::orInto(walk.bounds(), static_cast<int>(top & 7), rows, tiles.data(), kTilesPerRow, kWidth, tx0);
        SCOPED_TRACE(testing::Message() << "rows " << top << " .. " << bottom);
        if (got < 0) {
            counts.declined += inside;
            ASSERT_EQ(tiles, before);
            continue;
        }
        ++counts.written;
        ASSERT_TRUE(inside) << "rows reaching past the surface must be declined";
        ASSERT_EQ(tiles, expected);
        ASSERT_EQ(got, fresh);
        ASSERT_GE(tx0, 0);
        ASSERT_LT(tx0 + 3, kTilesPerRow);
    }
}

TEST(RowStrip, WritesExactlyTheRowsOfTheStrokeOrNothing) {
    std::mt19937 random(2024);
    Counts steep, shallow;
    // A table of kinds of strokes: steep ones must be written, shallow ones
    // wider than a strip can take must be declined, edges clip.
    struct Kind {
        const char* name;
        int minDx, maxDx, minDy, maxDy, minWidth, maxWidth;
        Counts* counts;
    };
    const Kind kinds[] = {
        {"steep", -120, 120, 130, 400, 2, 6, &steep},      {"steep upwards", -120, 120, -400, -130, 2, 6, &steep},
        {"diagonal", 200, 260, 200, 260, 3, 3, &steep},    {"shallow", 300, 900, 20, 60, 2, 4, &shallow},
        {"wide pen", -40, 40, 130, 300, 24, 40, &shallow},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::uniform_int_distribution<int> dx(kind.minDx, kind.maxDx), dy(kind.minDy, kind.maxDy);
        std::uniform_int_distribution<int> pen(kind.minWidth, kind.maxWidth), x(-40, kWidth + 40), y(-200, 200);
        for (int i = 0; i < 60; ++i) {
            const int x0 = x(random), y0 = y(random);
            ExpectStripsAreRows(x0, y0, x0 + dx(random), y0 + dy(random), pen(random), random, *kind.counts);
            if (HasFatalFailure()) return;
        }
    }
    // Long strokes through the surface: the runs' divisions are by
    // millions, where a float quotient is off both ways.
    std::uniform_int_distribution<int> length(100000, 20000000), column(20, kWidth - 20), pen(2, 5);
    for (int i = 0; i < 300; ++i) {
        const int along = length(random);
        const int dx = std::uniform_int_distribution<int>(-along / 3, along / 3)(random);
        const int dy = i % 2 ? along : -along;
        const int x0 = column(random) - dx / 2, y0 = -dy / 2;
        ExpectStripsAreRows(x0, y0, x0 + dx, y0 + dy, pen(random), random, steep);
        if (HasFatalFailure()) return;
    }
    if (!RowStrip::available()) {
        EXPECT_EQ(steep.written + shallow.written, 0);
        return;
    }
    // Steep strokes' strips on the surface are mostly written; the runs of
    // the shallow ones mostly span more than a strip takes.
    EXPECT_GT(steep.written, 4 * steep.declined);
    EXPECT_GT(shallow.declined, shallow.written);
}

// Bounds whose rows come within a step or two of a whole quotient, where
// dividing in floats rounds the wrong way, set straight: each row's run must
// be the floors of its two bounds.
TEST(RowStrip, RunsAreTheFloorsOfTheirBoundsWhereFloatsRoundWrong) {
    if (!RowStrip::available()) GTEST_SKIP() << "no strips on this processor";
    constexpr int64_t kBig = 10000019;  // a prime near 2^23.3
    struct Row {
        const char* name;
        RowStrip::Bounds bounds;
    };
    const Row table[] = {
        {"just below each quotient", {64, 0, 0, 3, 0, 0, kBig - 1, kBig}},
        {"just above each quotient", {64, 0, 1, 3, 1, 0, 1, kBig}},
        {"falling, just below", {100, 0, kBig - 1, 4, kBig - 1, -1, 1, kBig}},
        {"largest divisor", {64, 0, (int64_t(1) << 27) - 9, 2, 5, 0, (int64_t(1) << 27) - 2, (int64_t(1) << 27) - 1}},
        {"small divisor", {70, 0, 2, 4, 0, 0, 2, 3}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const RowStrip::Bounds& b = row.bounds;
        std::vector<uint64_t> tiles(kTilesPerRow, 0), expected(kTilesPerRow, 0);
        for (int j = 0; j < 8; ++j) {
            const auto floorOf = [&](int64_t q, int64_t r) { return b.x0 + q + j * b.dq + (r + j * b.dr) / b.d; };
            for (int64_t x = floorOf(b.loQ, b.loR); x <= floorOf(b.hiQ, b.hiR); ++x)
                expected[static_cast<std::size_t>(x >> 3)] |= uint64_t(1) << (j * 8 + (x & 7));
        }
        int tx0 = -1;
        ASSERT_EQ(RowStrip::orInto(b, 0, 8, tiles.data(), kTilesPerRow, kWidth, tx0), 8);
        EXPECT_EQ(tiles, expected);
    }
}

TEST(RowStrip, EightRowsAtOnceAreEightRowsOneByOne) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-3000, 3000), pen(2, 9);
    for (int i = 0; i < 200; ++i) {
        const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        WideLineSpans line(x0, y0, x1, y1, pen(random));
        int64_t from, to;
        if (!line.middleRows(from, to)) continue;
        WideLineSpans::MiddleWalk single(line), eight(line);
        single.seek(from);
        eight.seek(from);
        for (int64_t y = from; y + 8 <= to; y += 8) {
            for (int k = 0; k < 8; ++k)
                single.next();
            eight.nextEight();
            ASSERT_EQ(eight.left(), single.left())
                << "row " << y + 8 << " of " << x0 << "," << y0 << " to " << x1 << "," << y1;
            ASSERT_EQ(eight.right(), single.right());
        }
    }
}

}  // namespace
