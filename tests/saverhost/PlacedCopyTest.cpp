// Copying the scene's pixels to where the placement puts them in the window.
#include "PlacedCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small picture of distinct pixels: pixel (x, y) is 0x100 * y + x + 1.
struct Picture {
    // The pixels are stored row by row without gaps, so (x, y) is at y * width + x.
    int width, height;
    std::vector<uint32_t> pixels;
    // An unnumbered picture stays all 0. Numbered pixels start at 1, so a 0 in the window can only
    // mean that nothing was copied there.
    Picture(int w, int h, bool numbered) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {
        if (numbered)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[static_cast<std::size_t>(y) * w + x] = 0x100u * y + x + 1;
    }
    PixelView view() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What the window should hold: the placement's rule applied pixel by pixel.
uint32_t Expected(const Picture& source, const PixelRect& changed, const FrameSource::Placement& p, int x, int y) {
    const int dx = x - p.offsetX, dy = y - p.offsetY;
    // This has to come before the division, which rounds toward zero: with zoom 3 a dx of -1 would
    // give source column 0 and make a pixel left of the picture look covered.
    if (dx < 0 || dy < 0) return 0;
    const int sx = dx / p.zoom, sy = dy / p.zoom;
    // The right and bottom edges are exclusive, so a rectangle from 1 to 3 covers columns 1 and 2.
    if (sx < changed.left || sx >= changed.right || sy < changed.top || sy >= changed.bottom) return 0;
    if (sx >= source.width || sy >= source.height) return 0;
    return source.at(sx, sy);
}

TEST(PlacedCopy, PutsEachPixelAsABlockWhereThePlacementSays) {
    const struct {
        const char* what;
        PixelRect changed;
        FrameSource::Placement placement;
        // The window area that CopyPlaced should report, cut to the 11 by 10 window. With zoom 3
        // and offsets -4 and -2, the 5 by 4 source spans -4 to 11 across and -2 to 10 down, which
        // leaves 0, 0, 11, 10.
        PixelRect written;
    } cases[] = {
        {"all, zoom 1, inside", {0, 0, 5, 4}, {1, 2, 3}, {2, 3, 7, 7}},
        {"all, zoom 2, inside", {0, 0, 5, 4}, {2, 1, 1}, {1, 1, 11, 9}},
        {"zoom 3, cut on every side", {0, 0, 5, 4}, {3, -4, -2}, {0, 0, 11, 10}},
        {"a part, zoom 2", {1, 1, 3, 3}, {2, 0, 0}, {2, 2, 6, 6}},
        {"a part reaching past the source", {3, 2, 9, 9}, {1, 0, 0}, {3, 2, 5, 4}},
        {"all left of the window", {0, 0, 5, 4}, {2, -10, 0}, {}},
        {"all below the window", {0, 0, 5, 4}, {1, 0, 10}, {}},
        {"nothing changed", {2, 2, 2, 3}, {1, 0, 0}, {}},
        {"far off, no overflow", {0, 0, 5, 4}, {1000, 2000000000, 2000000000}, {}},
    };
    for (const auto& c : cases) {
        Picture source(5, 4, true);
        Picture window(11, 10, false);
        const PixelRect written = CopyPlaced(source.view(), c.changed, c.placement, window.view());
        // When nothing is written only emptiness counts; the coordinates of an empty result are
        // left open.
        EXPECT_EQ(written.empty(), c.written.empty()) << c.what;
        if (!c.written.empty()) {
            EXPECT_EQ(written.left, c.written.left) << c.what;
            EXPECT_EQ(written.top, c.written.top) << c.what;
            EXPECT_EQ(written.right, c.written.right) << c.what;
            EXPECT_EQ(written.bottom, c.written.bottom) << c.what;
        }
        PixelRect inSource = c.changed;
        // The changed area may reach past the source, as {3, 2, 9, 9} does; cut to 5 by 4 it
        // becomes {3, 2, 5, 4}.
        inSource.intersect({0, 0, 5, 4});
        // The whole window is compared, not just the reported area, so a stray write outside it is
        // caught as well. The first wrong pixel ends the test, which avoids a flood of messages.
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
                ASSERT_EQ(window.at(x, y), Expected(source, inSource, c.placement, x, y))
                    << c.what << " at " << x << "," << y;
    }
}

}  // namespace
