#include "gdi/RowStrip.h"
#include "gdi/WideLineSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 196;  // not a whole number of tiles
constexpr int kTilesPerRow = (kWidth + 7) / 8;
constexpr int kHeight = 256;

using Tiles = std::vector<uint64_t>;

void SetPixel(Tiles& tiles, int64_t x, int64_t y, bool& added) {
    uint64_t& tile = tiles[static_cast<std::size_t>((y >> 3) * kTilesPerRow + (x >> 3))];
    const uint64_t bit = uint64_t(1) << ((y & 7) * 8 + (x & 7));
    added |= !(tile & bit);
    tile |= bit;
}

// Whether the rows of one tile row whose runs, cut to the surface, reach
// from column `left` to `right` must be left to the caller: they span more
// than 32 columns from the start of the first tile, or of the fourth tile
// from the end if that lies further left.
bool MustDecline(int64_t left, int64_t right) {
    const int64_t base = std::min<int64_t>(left & ~int64_t(7), 8 * (kTilesPerRow - 4));
    return right - base > 31;
}

// Pieces of a stroke's middle rows ORed into tiles holding random bits:
// the rows before `done` must hold exactly their runs cut to the surface,
// the others nothing new; the count must be that of the rows that added a
// pixel; and the writing must stop exactly at the first tile row that must
// be declined. Returns how many rows were written and how many declined.
std::pair<int64_t, int64_t> ExpectPiecesAreRows(int x0, int y0, int x1, int y1, int width, std::mt19937& random) {
    SCOPED_TRACE(testing::Message() << "stroke " << x0 << "," << y0 << " to " << x1 << "," << y1 << " width " << width);
    int64_t written = 0, declined = 0;
    WideLineSpans line(x0, y0, x1, y1, width);
    int64_t from, to;
    if (!line.middleRows(from, to)) return {0, 0};
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, kHeight - 1);
    WideLineSpans::MiddleWalk walk(line);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> rows(1, 40);
    for (int64_t top = from; top <= to; top += rows(random)) {
        const int64_t bottom = std::min(to, top + rows(random));
        SCOPED_TRACE(testing::Message() << "rows " << top << " .. " << bottom);
        Tiles tiles(static_cast<std::size_t>(kTilesPerRow) * (kHeight / 8));
        // Sparse old bits, so that rows both add pixels and do not.
        for (uint64_t& tile : tiles)
            tile = bits(random) & bits(random) & bits(random);
        // Where the writing must stop, and what it must leave.
        Tiles expected = tiles;
        int64_t stop = bottom + 1;
        walk.seek(top);
        for (int64_t y = top; y <= bottom && stop > bottom; y = (y | 7) + 1) {
            int64_t left = INT64_MAX, right = INT64_MIN;
            for (int64_t row = y; row <= std::min(bottom, y | 7); ++row, walk.next()) {
                left = std::min(left, std::max<int64_t>(walk.left(), 0));
                right = std::max(right, std::min<int64_t>(walk.right(), kWidth - 1));
            }
            if (MustDecline(left, right)) stop = y;
        }
        int fresh = 0;
        walk.seek(top);
        for (int64_t y = top; y < stop; ++y, walk.next()) {
            bool added = false;
            for (int64_t x = std::max<int64_t>(walk.left(), 0); x <= std::min<int64_t>(walk.right(), kWidth - 1); ++x)
                SetPixel(expected, x, y, added);
            fresh += added;
        }
        walk.seek(top);
        RowStrip strip;
        const RowStrip::Bounds bounds = walk.bounds();
        const RowStrip::Written got = strip.orRows(&bounds, top, bottom, tiles.data(), kTilesPerRow, kWidth);
        if (!RowStrip::available()) {
            EXPECT_EQ(got.done, top);
            continue;
        }
        EXPECT_EQ(got.done, stop);
        EXPECT_EQ(got.fresh, fresh);
        EXPECT_EQ(tiles, expected);
        if (got.done > top) {
            EXPECT_GE(got.tx0, 0);
            EXPECT_LT(got.tx1, kTilesPerRow);
        }
        written += stop - top;
        declined += bottom + 1 - stop;
        if (testing::Test::HasFailure()) break;
    }
    return {written, declined};
}

TEST(RowStrip, WritesExactlyTheRowsOfTheStrokeUpToTheFirstItMustLeave) {
    std::mt19937 random(2024);
    // Kinds of strokes: steep ones are mostly written, also across the
    // surface's edges; shallow ones and wide pens span more than a tile row
    // takes.
    struct Kind {
        const char* name;
        int minDx, maxDx, minDy, maxDy, minWidth, maxWidth;
        int minX, maxX;  // where the stroke's middle lies
        bool mostlyWritten;
    };
    const Kind kinds[] = {
        {"steep", -120, 120, 300, 600, 2, 6, -40, kWidth + 40, true},
        {"steep upwards", -120, 120, -600, -300, 2, 6, -40, kWidth + 40, true},
        {"diagonal", 300, 360, 300, 360, 3, 3, -40, kWidth + 40, true},
        {"shallow", 300, 900, 20, 60, 2, 4, 40, kWidth - 40, false},
        {"wide pen", -40, 40, 300, 600, 24, 40, 40, kWidth - 40, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::uniform_int_distribution<int> dx(kind.minDx, kind.maxDx), dy(kind.minDy, kind.maxDy);
        std::uniform_int_distribution<int> pen(kind.minWidth, kind.maxWidth), x(kind.minX, kind.maxX), y(-200, 100);
        int64_t written = 0, declined = 0;
        for (int i = 0; i < 40; ++i) {
            const int x0 = x(random), y0 = y(random);
            // Strokes about the surface's middle column, some crossing its edges.
            const int x1 = x0 + dx(random), y1 = y0 + dy(random);
            const auto [w, d] =
                ExpectPiecesAreRows(x0 - (x1 - x0) / 2, y0, x1 - (x1 - x0) / 2, y1, pen(random), random);
            written += w;
            declined += d;
            if (HasFailure()) return;
        }
        if (RowStrip::available()) {
            EXPECT_TRUE(kind.mostlyWritten ? written > 4 * declined : declined > written)
                << written << " rows written, " << declined << " left";
        }
    }
    // Long strokes through the surface: the runs' divisions are by
    // millions, where a float quotient is off both ways.
    std::uniform_int_distribution<int> length(100000, 20000000), column(20, kWidth - 20), pen(2, 5);
    for (int i = 0; i < 200; ++i) {
        const int along = length(random);
        const int dx = std::uniform_int_distribution<int>(-along / 3, along / 3)(random);
        const int dy = i % 2 ? along : -along;
        const int x0 = column(random) - dx / 2, y0 = kHeight / 2 - dy / 2;
        ExpectPiecesAreRows(x0, y0, x0 + dx, y0 + dy, pen(random), random);
        if (HasFailure()) return;
    }
}

// Bounds whose rows come within a step or two of a whole quotient, where
// dividing in floats rounds the wrong way, set straight: each row's run must
// be the floors of its two bounds, across tile rows.
TEST(RowStrip, RunsAreTheFloorsOfTheirBoundsWhereFloatsRoundWrong) {
    if (!RowStrip::available()) GTEST_SKIP() << "no strips on this processor";
    constexpr int64_t kBig = 10000019;  // a prime near 2^23.3
    constexpr int64_t kLargest = (int64_t(1) << 27) - 1;
    struct Row {
        const char* name;
        RowStrip::Bounds bounds;
        int64_t top, bottom;
    };
    const Row table[] = {
        {"just below each quotient", {64, 0, 0, 3, 0, 0, kBig - 1, kBig}, 0, 7},
        {"just above each quotient", {64, 0, 1, 3, 1, 0, 1, kBig}, 8, 15},
        {"falling, just below", {100, 0, kBig - 1, 4, kBig - 1, -1, 1, kBig}, 0, 31},
        {"from the middle of a tile row", {64, 0, kBig - 2, 3, 7, 0, kBig - 1, kBig}, 5, 30},
        {"largest divisor", {64, 0, kLargest - 8, 2, 5, 0, kLargest - 1, kLargest}, 3, 27},
        {"small divisor", {70, 0, 2, 4, 0, 0, 2, 3}, 2, 20},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const RowStrip::Bounds& b = row.bounds;
        Tiles tiles(static_cast<std::size_t>(kTilesPerRow) * (kHeight / 8)), expected = tiles;
        int fresh = 0;
        for (int64_t y = row.top; y <= row.bottom; ++y) {
            const int64_t j = y - row.top;
            const auto floorOf = [&](int64_t q, int64_t r) { return b.x0 + q + j * b.dq + (r + j * b.dr) / b.d; };
            bool added = false;
            for (int64_t x = floorOf(b.loQ, b.loR); x <= floorOf(b.hiQ, b.hiR); ++x)
                SetPixel(expected, x, y, added);
            fresh += added;
        }
        RowStrip strip;
        const RowStrip::Written got = strip.orRows(&b, row.top, row.bottom, tiles.data(), kTilesPerRow, kWidth);
        EXPECT_EQ(got.done, row.bottom + 1);
        EXPECT_EQ(got.fresh, fresh);
        EXPECT_EQ(tiles, expected);
    }
}

// A stroke's rows written in pieces, each going on from where the last
// one ended, are the rows written in one go.
TEST(RowStrip, PiecesThatGoOnAreTheRowsInOneGo) {
    if (!RowStrip::available()) GTEST_SKIP() << "no strips on this processor";
    std::mt19937 random(11);
    std::uniform_int_distribution<int> column(40, kWidth - 40), lean(-80, 80), pen(2, 6), piece(1, 6);
    for (int i = 0; i < 100; ++i) {
        const int x = column(random), dx = lean(random);
        WideLineSpans line(x - dx, -100, x + dx, kHeight + 100, pen(random));
        int64_t from, to;
        ASSERT_TRUE(line.middleRows(from, to));
        from = std::max<int64_t>(from, 0) + piece(random);
        to = std::min<int64_t>(to, kHeight - 1);
        WideLineSpans::MiddleWalk walk(line);
        walk.seek(from);
        const RowStrip::Bounds bounds = walk.bounds();
        Tiles whole(static_cast<std::size_t>(kTilesPerRow) * (kHeight / 8)), pieces = whole;
        RowStrip strip;
        const RowStrip::Written once = strip.orRows(&bounds, from, to, whole.data(), kTilesPerRow, kWidth);
        ASSERT_EQ(once.done, to + 1) << "stroke " << i;
        // Pieces ending at tile rows' ends (the first one part way into
        // one), as a stroke is cut into them.
        strip.forget();
        int fresh = 0;
        for (int64_t top = from; top <= to;) {
            const int64_t bottom = std::min(to, (top | 7) + 8 * piece(random) - 8);
            const bool goesOn = top != from;
            ASSERT_EQ(strip.goesOnAt(top), goesOn) << "row " << top;
            const RowStrip::Written part =
                strip.orRows(goesOn ? nullptr : &bounds, top, bottom, pieces.data(), kTilesPerRow, kWidth);
            ASSERT_EQ(part.done, bottom + 1);
            fresh += part.fresh;
            top = bottom + 1;
        }
        EXPECT_EQ(pieces, whole) << "stroke " << i;
        EXPECT_EQ(fresh, once.fresh);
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
