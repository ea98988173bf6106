#include "gdi/CoverageMask.h"
#include "gdi/PenPlane.h"
#include "gdi/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x000000, kUntouched = 0x5a5a5a;

// Pens painted under each other, each pixel taking the first pen's colour
// that lights it: once with the pixels marked in a plane and composed (in
// the middle and at the end), once written as each pen is painted. The
// pens have 18 colours, so the last two colours find no slot and write
// their pixels themselves. Surfaces whose last tile column and row are
// partial or whole; the last compose also onto a view narrower and lower
// than the plane, as after a window shrank, which must write nothing
// outside it.
TEST(PenPlane, MarkedPixelsComposedAreThoseOfWritingEachPenInTurn) {
    struct Case {
        int width, height;
        bool narrower;
    };
    const Case cases[] = {{37, 21, false}, {64, 16, false}, {523, 37, false},
                          {8, 8, false},   {37, 21, true},  {130, 45, true}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.narrower ? ", narrower" : ""));
        CoverageMask marking, writing;
        marking.reset(c.width, c.height);
        writing.reset(c.width, c.height);
        const auto tiles = static_cast<std::size_t>(marking.tilesPerRow()) * marking.tileRows();
        std::vector<uint64_t> markedUnder(tiles), writtenUnder(tiles);
        PenPlane plane;
        plane.reset(marking.tilesPerRow(), marking.tileRows());
        PixelBuffer marked, written;
        marked.resizeAndErase(c.width, c.height, kBackground);
        written.resizeAndErase(c.width, c.height, kBackground);
        const PixelView shown =
            c.narrower ? PixelView{marked.view().pixels, c.width - 5, c.height - 3, c.width} : marked.view();

        constexpr int kPens = 24;
        std::uniform_real_distribution<double> density(0.02, 0.4);
        for (int pen = 0; pen < kPens; ++pen) {
            const uint32_t pixel = 0x010203u * static_cast<uint32_t>(1 + pen % 18);
            std::bernoulli_distribution lit(density(random));
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (lit(random)) {
                        marking.setPixel(x, y);
                        writing.setPixel(x, y);
                    }
            const uint8_t slot = plane.slot(pixel);
            EXPECT_EQ(slot == PenPlane::kWritten, pen % 18 >= PenPlane::kSlots) << "pen " << pen;
            const PixelRect a = marking.paint(marked.view(), pixel, markedUnder.data(), &plane, slot);
            const PixelRect b = writing.paint(written.view(), pixel, writtenUnder.data());
            EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
                << "pen " << pen;
            if (pen == kPens / 2)
                plane.compose(marked.view(), markedUnder.data(), 0, 0, marking.tilesPerRow() - 1,
                              marking.tileRows() - 1);
        }
        if (c.narrower) {
            // What lies outside the narrower view must stay as it was.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (x >= shown.width || y >= shown.height) marked.view().at(x, y) = kUntouched;
        }
        plane.compose(shown, markedUnder.data(), 0, 0, marking.tilesPerRow() - 1, marking.tileRows() - 1);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool outside = x >= shown.width || y >= shown.height;
                ASSERT_EQ(marked.pixel(x, y), outside ? kUntouched : written.pixel(x, y)) << "pixel " << x << ", " << y;
            }

        // Every marked pixel is now written: composing again writes none.
        marked.erase(kUntouched);
        plane.compose(marked.view(), markedUnder.data(), 0, 0, marking.tilesPerRow() - 1, marking.tileRows() - 1);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(marked.pixel(x, y), kUntouched) << "pixel " << x << ", " << y << " composed twice";
    }
}

}  // namespace
