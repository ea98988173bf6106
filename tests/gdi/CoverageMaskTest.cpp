#include "gdi/CoverageMask.h"
#include "gdi/PixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x000000, kInk = 0x12ab34;

// Sets each pixel of rows top .. bottom, columns left .. right with
// probability `density`; returns which it set, one flag a pixel.
std::vector<bool> Scatter(CoverageMask& mask, int width, int left, int top, int right, int bottom, double density,
                          std::mt19937& random) {
    std::vector<bool> set(static_cast<std::size_t>(width) * (bottom + 1));
    std::bernoulli_distribution lit(density);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (lit(random)) {
                mask.setPixel(x, y);
                set[static_cast<std::size_t>(y) * width + x] = true;
            }
    return set;
}

bool Bit(const std::vector<uint64_t>& tiles, int tilesPerRow, int x, int y) {
    return (tiles[static_cast<std::size_t>(y >> 3) * tilesPerRow + (x >> 3)] >> ((y & 7) * 8 + (x & 7))) & 1;
}

// Surfaces whose last tile column and row are partial or whole, touched
// areas narrower and wider than the runs of tiles painted together, with
// the last column in or out of them; sparse and dense bits, painted over a
// random `under` or without one.
TEST(CoverageMask, PaintWritesEverySetBitNotUnderAndClearsTheMask) {
    struct Case {
        int width, height;
        int left, top, right, bottom;  // pixels set, inclusive
        double density;
    };
    const Case cases[] = {
        {30, 20, 0, 0, 29, 19, 0.3},      {30, 20, 3, 5, 21, 17, 0.02},  {64, 16, 0, 0, 63, 15, 0.5},
        {523, 37, 0, 0, 522, 36, 0.05},   {523, 37, 9, 2, 500, 30, 0.9}, {1031, 24, 1, 3, 1030, 23, 0.2},
        {1400, 9, 512, 0, 1399, 8, 0.01}, {7, 7, 0, 0, 6, 6, 1.0},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        for (const bool withUnder : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.width << " x " << c.height << ", density " << c.density << (withUnder ? ", under" : ""));
            CoverageMask mask;
            mask.reset(c.width, c.height);
            const int tilesPerRow = mask.tilesPerRow();
            std::vector<uint64_t> under(static_cast<std::size_t>(tilesPerRow) * mask.tileRows());
            if (withUnder)
                for (uint64_t& tile : under)
                    tile = random() & random();  // about a quarter of the bits
            const std::vector<uint64_t> underBefore = under;
            const std::vector<bool> set = Scatter(mask, c.width, c.left, c.top, c.right, c.bottom, c.density, random);

            PixelBuffer surface;
            surface.resizeAndErase(c.width, c.height, kBackground);
            const PixelRect painted = mask.paint(surface.view(), kInk, withUnder ? under.data() : nullptr);

            PixelRect expected{};
            bool any = false;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const bool wasUnder = withUnder && Bit(underBefore, tilesPerRow, x, y);
                    const bool bit = y <= c.bottom && set[static_cast<std::size_t>(y) * c.width + x];
                    const bool ink = bit && !wasUnder;
                    ASSERT_EQ(surface.pixel(x, y), ink ? kInk : kBackground) << "pixel " << x << ", " << y;
                    if (withUnder) {
                        ASSERT_EQ(Bit(under, tilesPerRow, x, y), wasUnder || bit) << "under " << x << ", " << y;
                    }
                    if (!ink) continue;
                    if (!any) expected = {x, y, x + 1, y + 1};
                    expected.left = std::min(expected.left, x);
                    expected.right = std::max(expected.right, x + 1);
                    expected.bottom = y + 1;
                    any = true;
                }
            }
            if (any) {
                EXPECT_EQ(painted.left, expected.left);
                EXPECT_EQ(painted.top, expected.top);
                EXPECT_EQ(painted.right, expected.right);
                EXPECT_EQ(painted.bottom, expected.bottom);
            } else {
                EXPECT_TRUE(painted.empty());
            }
            // The mask is clear afterwards: painting again writes nothing.
            surface.erase(kBackground);
            mask.touch(0, 0, tilesPerRow - 1, mask.tileRows() - 1);
            mask.paint(surface.view(), kInk, nullptr);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(surface.pixel(x, y), kBackground) << "pixel " << x << ", " << y << " painted twice";
        }
    }
}

}  // namespace
