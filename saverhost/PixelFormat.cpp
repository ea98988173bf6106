/*
 * Converts pixels through one 256-entry table per colour channel, built once in the constructor,
 * so each pixel costs three lookups and an OR. A layout that fails the checks leaves supported()
 * false, and its tables may then be only partly filled.
 */
#include "PixelFormat.h"

#include <bit>

PixelFormat::PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask, int depth,
                         int bitsPerPixel, bool lsbFirst)
    : bitsPerPixel_(bitsPerPixel), lsbFirst_(lsbFirst) {
    const bool sizeKnown = bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    const bool tables = fillTable(redMask, red_) && fillTable(greenMask, green_) && fillTable(blueMask, blue_);
    supported_ = sizeKnown && tables && depth >= 1 && depth <= bitsPerPixel;
    if (supported_) {
        // The shift is done in 64 bits because a depth of 32 would overflow a 32-bit one. With
        // depth 32 and 8-bit colours in the low 24 bits, opaque_ becomes 0xFF000000.
        const uint64_t depthBits = (uint64_t{1} << depth) - 1;
        opaque_ = static_cast<uint32_t>(depthBits & ~static_cast<uint64_t>(redMask | greenMask | blueMask));
    }
    xrgb32_ = supported_ && bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF
              && opaque_ == 0 && lsbFirst == (std::endian::native == std::endian::little);
}

bool PixelFormat::fillTable(unsigned long mask, Table& table) {
    if (mask == 0 || mask > 0xFFFFFFFFul) return false;
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    // One run of bits, or the layout is not one a pixel can be written in.
    if ((mask >> shift) >> bits) return false;
    const uint64_t top = (uint64_t{1} << bits) - 1;
    // Scales 0..255 to 0..top, rounding to nearest. For mask 0x7E0, shift is 5 and top 63, so 128
    // becomes 32 and is stored as 0x400.
    for (uint32_t v = 0; v < 256; ++v)
        table[v] = static_cast<uint32_t>(((v * top + 127) / 255) << shift);
    return true;
}

void PixelFormat::convertRow(const uint32_t* xrgb, int count, unsigned char* out) const {
    const int bytes = bytesPerPixel();
    for (int i = 0; i < count; ++i) {
        const uint32_t value = convert(xrgb[i]);
        for (int b = 0; b < bytes; ++b)
            out[lsbFirst_ ? b : bytes - 1 - b] = static_cast<unsigned char>(value >> (8 * b));
        out += bytes;
    }
}
