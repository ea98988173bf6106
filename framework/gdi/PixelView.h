#pragma once
// A non-owning view of 32-bit xRGB pixels (0x00RRGGBB), rows `stride` pixels apart.
#include <cstdint>

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom are exclusive
    bool empty() const { return right <= left || bottom <= top; }
    void unite(const PixelRect& other);
    void intersect(const PixelRect& other);
};

struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels

    uint32_t& at(int x, int y) const { return pixels[static_cast<std::ptrdiff_t>(y) * stride + x]; }
    PixelRect bounds() const { return {0, 0, width, height}; }
};
