// The surface's xRGB pixels in the layouts X windows use.
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks PixelFormat in three steps: the value that one colour becomes, the bytes that a row of
// such values is written as, and the layouts that are turned down. A format is built from the
// three channel masks, the depth, the bits per pixel and the byte order. The first test looks at
// values only, so byte order plays no part there; the second uses plain 8-bit channels so that the
// order of the bytes is easy to read off.
TEST(PixelFormat, ConvertsToEachTrueColorLayout) {
    const struct {
        const char* name;
        unsigned long red, green, blue;
        int depth, bits;
        // True only when a surface pixel already has the window's layout: 32 bits with the masks
        // in xRGB places. The packed 24-bit row has the same masks but is not such a format.
        bool xrgb;
        // 0x00C800, 0xFFFFFF, 0x3C3C3C and 0xFF0000 in the layout
        uint32_t cube, white, grey60, pureRed;
    } cases[] = {
        {"xRGB 8888", 0xFF0000, 0xFF00, 0xFF, 24, 32, true, 0x00C800, 0xFFFFFF, 0x3C3C3C, 0xFF0000},
        {"xBGR 8888", 0xFF, 0xFF00, 0xFF0000, 24, 32, false, 0x00C800, 0xFFFFFF, 0x3C3C3C, 0xFF},
        {"RGB 888 packed", 0xFF0000, 0xFF00, 0xFF, 24, 24, false, 0x00C800, 0xFFFFFF, 0x3C3C3C, 0xFF0000},
        // 200 of 255 is 49 of 63; 60 of 255 is 7 of 31 and 15 of 63.
        {"RGB 565", 0xF800, 0x7E0, 0x1F, 16, 16, false, 49u << 5, 0xFFFF, (7u << 11) | (15u << 5) | 7u, 0xF800},
        // 10 bits a channel: 200 of 255 is 802 of 1023, 60 is 241.
        {"RGB 30", 0x3FF00000, 0xFFC00, 0x3FF, 30, 32, false, 802u << 10, 0x3FFFFFFF,
         (241u << 20) | (241u << 10) | 241u, 0x3FF00000},
    };
    for (const auto& c : cases) {
        const PixelFormat format(c.red, c.green, c.blue, c.depth, c.bits, true);
        ASSERT_TRUE(format.supported()) << c.name;
        EXPECT_EQ(format.isXrgb32(), c.xrgb) << c.name;
        // Channels are scaled and rounded, not just shifted. Green 200 in six bits is 200 * 63 /
        // 255 = 49.4, so 49, where dropping two bits would give 50.
        EXPECT_EQ(format.convert(0x00C800), c.cube) << c.name;
        EXPECT_EQ(format.convert(0xFFFFFF), c.white) << c.name;
        // Shows rounding to nearest: 60 * 1023 / 255 is 240.7 and must give 241.
        EXPECT_EQ(format.convert(0x3C3C3C), c.grey60) << c.name;
        EXPECT_EQ(format.convert(0xFF0000), c.pureRed) << c.name;
        EXPECT_EQ(format.convert(0), c.depth == 32 ? 0xFF000000u : 0u) << c.name;
    }
}

TEST(PixelFormat, WritesBytesInTheImagesOrder) {
    const uint32_t pixels[] = {0x123456, 0xABCDEF};
    const struct {
        int bits;
        bool lsbFirst;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {32, true, {0x56, 0x34, 0x12, 0x00, 0xEF, 0xCD, 0xAB, 0x00}},
        {32, false, {0x00, 0x12, 0x34, 0x56, 0x00, 0xAB, 0xCD, 0xEF}},
        {24, true, {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB}},
        {24, false, {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF}},
    };
    for (const auto& c : cases) {
        const PixelFormat format(0xFF0000, 0xFF00, 0xFF, 24, c.bits, c.lsbFirst);
        // One byte more than the two pixels need, preset to 0x77. If it changes, convertRow has
        // written beyond the row, for instance by storing four bytes for a 24-bit pixel.
        std::vector<unsigned char> out(c.bytes.size() + 1, 0x77);
        format.convertRow(pixels, 2, out.data());
        EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1), c.bytes) << c.bits << " " << c.lsbFirst;
        EXPECT_EQ(out.back(), 0x77) << "wrote past the row";
    }
    const PixelFormat rgb565(0xF800, 0x7E0, 0x1F, 16, 16, true);
    unsigned char two[2];
    // A single pixel, so exactly two bytes may be written. They must be the value from convert
    // with the low byte first, which ties the two methods together.
    rgb565.convertRow(pixels + 1, 1, two);
    const uint32_t value = rgb565.convert(0xABCDEF);
    EXPECT_EQ(two[0], value & 0xFF);
    EXPECT_EQ(two[1], value >> 8);
}

TEST(PixelFormat, RefusesLayoutsItCannotWrite) {
    EXPECT_FALSE(PixelFormat(0xE0, 0x1C, 0x3, 8, 8, true).supported());
    EXPECT_FALSE(PixelFormat(0xFF0000, 0xFF00, 0xFF, 1, 1, true).supported());
    // All three channels need a mask; here red has none.
    EXPECT_FALSE(PixelFormat(0, 0xFF00, 0xFF, 24, 32, true).supported());
    // A mask with a gap is no channel.
    EXPECT_FALSE(PixelFormat(0xF0F000, 0xF00, 0xFF, 24, 32, true).supported());
}

}  // namespace
