#include "gdi/CoverageMask.h"
#include "gdi/FullTileTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A 30 x 20 surface: 4 x 3 tiles, the last column 6 pixels wide and the
// last row 4 pixels high.
constexpr int kWidth = 30, kHeight = 20;

void Fill(CoverageMask& mask, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        mask.setSpan(y, left, right);
}

struct Box {
    int64_t left, top, right, bottom;
    bool covered;
};

TEST(FullTileTable, TellsRectanglesOfFullTilesAndNoOthers) {
    CoverageMask mask;
    mask.reset(kWidth, kHeight);
    // Tiles (0..2, 0..1) lit but for pixel (12, 3) of tile (1, 0); the
    // partial corner tile (3, 2) lit wholly on the surface; tile (3, 0)
    // half lit.
    for (int y = 0; y <= 15; ++y) {
        if (y == 3) {
            mask.setSpan(y, 0, 11);
            mask.setSpan(y, 13, 23);
        } else {
            mask.setSpan(y, 0, 23);
        }
    }
    Fill(mask, 24, 16, 29, 19);
    Fill(mask, 24, 0, 29, 3);

    FullTileTable table;
    table.setArea(PixelRect{0, 0, kWidth, kHeight}, mask.tilesPerRow());
    table.build(mask);
    const Box boxes[] = {
        {0, 8, 7, 15, true},               // one full tile
        {0, 0, 7, 15, true},               // two, one above the other
        {16, 0, 23, 15, true},             // beside the hole
        {0, 0, 23, 15, false},             // the hole's tile is in it
        {8, 0, 8, 0, false},               // one pixel of the hole's tile, lit, but the tile is not full
        {-20, 8, 7, 15, true},             // the part off the surface counts as set
        {24, 16, 100, 100, true},          // the corner tile, full as far as the surface goes
        {24, 0, 29, 3, false},             // a half-lit tile
        {16, 16, 23, 19, false},           // a tile nothing touched
        {-9, -9, -1, -1, true},            // wholly off the surface
        {kWidth, 0, kWidth + 5, 5, true},  // wholly past the right edge
    };
    for (const Box& b : boxes)
        EXPECT_EQ(table.covers(b.left, b.top, b.right, b.bottom), b.covered)
            << b.left << "," << b.top << " .. " << b.right << "," << b.bottom;

    // Forgetting the table leaves nothing on the surface covered.
    table.clear();
    EXPECT_FALSE(table.covers(0, 8, 7, 15));
    EXPECT_TRUE(table.covers(-9, -9, -1, -1));
}

TEST(FullTileTable, CountsBitsSetUnderAsSetAndNothingBeforeAnythingIsDrawn) {
    CoverageMask mask;
    mask.reset(kWidth, kHeight);
    std::vector<uint64_t> under(static_cast<std::size_t>(mask.tilesPerRow() * mask.tileRows()), 0);
    FullTileTable table;
    table.setArea(PixelRect{0, 0, kWidth, kHeight}, mask.tilesPerRow());

    // Before a build, and after one of a mask nothing has touched, no
    // rectangle on the surface is covered.
    EXPECT_FALSE(table.covers(0, 0, 7, 7));
    table.build(mask);
    EXPECT_FALSE(table.covers(0, 0, 7, 7));

    // Tile (1, 1): its top half drawn, its bottom half set underneath.
    Fill(mask, 8, 8, 15, 11);
    under[static_cast<std::size_t>(1 * mask.tilesPerRow() + 1)] = 0xFFFFFFFF00000000ull;
    table.build(mask);
    EXPECT_FALSE(table.covers(8, 8, 15, 15));
    table.build(mask, under.data());
    EXPECT_TRUE(table.covers(8, 8, 15, 15));
    // A tile full underneath but outside what the mask touched counts as not full.
    under[0] = ~uint64_t(0);
    table.build(mask, under.data());
    EXPECT_FALSE(table.covers(0, 0, 7, 7));
}

TEST(FullTileTable, LooksOnlyAtItsBandOfRows) {
    CoverageMask mask;
    mask.reset(kWidth, kHeight);
    Fill(mask, 0, 0, 29, 19);
    FullTileTable table;
    // Rows 8 .. 15: rows outside count as missed, so as set.
    table.setArea(PixelRect{0, 8, kWidth, 16}, mask.tilesPerRow());
    table.build(mask);
    EXPECT_TRUE(table.covers(0, 8, 29, 15));
    EXPECT_TRUE(table.covers(0, 0, 29, 19));
    // A hole in the band's rows is seen where it is asked about.
    CoverageMask holed;
    holed.reset(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        holed.setSpan(y, y == 9 ? 1 : 0, 29);
    table.build(holed);
    EXPECT_FALSE(table.covers(0, 8, 7, 15));
    EXPECT_TRUE(table.covers(8, 0, 29, 19));
}

// A figure dense in the middle, as a turning cube's is, with holes here and
// there, in half the rounds over tiles painted under (some whole, some
// partly): every answer, in the middle and at its edges, against looking at
// each pixel.
TEST(FullTileTable, AgreesWithLookingAtEveryPixel) {
    constexpr int width = 203, height = 150;  // partial tiles at the right and bottom
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> lit(static_cast<std::size_t>(width * height), 0);
        CoverageMask mask;
        mask.reset(width, height);
        const int cx = std::uniform_int_distribution<int>(40, 160)(random);
        const int cy = std::uniform_int_distribution<int>(30, 120)(random);
        const int radius = std::uniform_int_distribution<int>(10, 90)(random);
        const int holes = std::uniform_int_distribution<int>(0, 6)(random);
        std::uniform_int_distribution<int> anyX(0, width - 1), anyY(0, height - 1);
        std::vector<std::pair<int, int>> holeAt;
        for (int h = 0; h < holes; ++h)
            holeAt.emplace_back(anyX(random), anyY(random));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool on = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
                for (const auto& [hx, hy] : holeAt)
                    on = on && !(x == hx && y == hy);
                if (!on) continue;
                lit[static_cast<std::size_t>(y * width + x)] = 1;
                mask.setPixel(x, y);
            }
        std::vector<uint64_t> under;
        if (round % 4 >= 2) {
            // The table looks only at the area drawn in, here all of it.
            mask.touch(0, 0, mask.tilesPerRow() - 1, mask.tileRows() - 1);
            under.resize(static_cast<std::size_t>(mask.tilesPerRow()) * mask.tileRows());
            std::uniform_int_distribution<int> kind(0, 9);
            for (std::size_t t = 0; t < under.size(); ++t) {
                const int k = kind(random);
                under[t] = k < 2 ? ~uint64_t(0) : k < 3 ? ~uint64_t(0) << 1 : 0;
                const int tx = static_cast<int>(t % static_cast<std::size_t>(mask.tilesPerRow()));
                const int ty = static_cast<int>(t / static_cast<std::size_t>(mask.tilesPerRow()));
                for (int bit = 0; bit < 64; ++bit) {
                    const int x = tx * 8 + bit % 8, y = ty * 8 + bit / 8;
                    if ((under[t] >> bit & 1) && x < width && y < height)
                        lit[static_cast<std::size_t>(y * width + x)] = 1;
                }
            }
        }
        // A band of rows, as the second of two threads draws.
        const int top = round % 2 ? 48 : 0;
        FullTileTable table;
        table.setArea(PixelRect{0, top, width, height}, mask.tilesPerRow());
        table.build(mask, under.empty() ? nullptr : under.data());
        const auto tileFull = [&](int tx, int ty) {
            for (int y = ty * 8; y < std::min(ty * 8 + 8, height); ++y)
                for (int x = tx * 8; x < std::min(tx * 8 + 8, width); ++x)
                    if (!lit[static_cast<std::size_t>(y * width + x)]) return false;
            return true;
        };
        // Many small rectangles, so that some end right at the edges of
        // what is full.
        std::uniform_int_distribution<int> anyLeft(-20, width + 10), anyTop(-20, height + 10), size(0, 60),
            small(0, 12);
        for (int ask = 0; ask < 3000; ++ask) {
            const int left = anyLeft(random), topAsked = anyTop(random);
            const int right = left + (ask % 2 ? size : small)(random),
                      bottom = topAsked + (ask % 2 ? size : small)(random);
            // The part on the surface and in the band, in tiles; none is covered.
            const int x0 = std::max(left, 0), x1 = std::min(right, width - 1);
            const int y0 = std::max(topAsked, top), y1 = std::min(bottom, height - 1);
            bool expected = true;
            for (int ty = y0 / 8; x0 <= x1 && y0 <= y1 && ty <= y1 / 8 && expected; ++ty)
                for (int tx = x0 / 8; tx <= x1 / 8 && expected; ++tx)
                    expected = tileFull(tx, ty);
            ASSERT_EQ(table.covers(left, topAsked, right, bottom), expected)
                << "round " << round << ": " << left << "," << topAsked << " .. " << right << "," << bottom;
        }
    }
}

}  // namespace
