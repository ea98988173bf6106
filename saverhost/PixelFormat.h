#pragma once
// How a window's visual lays out a pixel, and the conversion of the surface's
// 32-bit xRGB pixels (0x00RRGGBB) into it: any TrueColor layout of 16, 24 or
// 32 bits per pixel, in either byte order. Bits of the window's depth that no
// colour uses (the alpha of a 32-bit visual) are set, so the picture is opaque.
#include <array>
#include <cstdint>

class PixelFormat {
public:
    // The visual's channel masks, the window's depth, the image's bits per
    // pixel and byte order.
    PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask, int depth, int bitsPerPixel,
                bool lsbFirst);

    // Whether pixels of this layout can be written: 16, 24 or 32 bits per
    // pixel and every mask one run of bits.
    bool supported() const { return supported_; }
    // Whether the layout is the surface's own, so pixels copy unchanged.
    bool isXrgb32() const { return xrgb32_; }
    int bytesPerPixel() const { return bitsPerPixel_ / 8; }

    // One xRGB pixel in this layout (its value, not yet in bytes).
    uint32_t convert(uint32_t xrgb) const {
        return red_[(xrgb >> 16) & 0xFF] | green_[(xrgb >> 8) & 0xFF] | blue_[xrgb & 0xFF] | opaque_;
    }
    // Writes `count` pixels as bytes of this layout to `out`.
    void convertRow(const uint32_t* xrgb, int count, unsigned char* out) const;

private:
    using Table = std::array<uint32_t, 256>;
    static bool fillTable(unsigned long mask, Table& table);

    int bitsPerPixel_;
    bool lsbFirst_;
    bool supported_ = false;
    bool xrgb32_ = false;
    Table red_{}, green_{}, blue_{};
    uint32_t opaque_ = 0;
};
