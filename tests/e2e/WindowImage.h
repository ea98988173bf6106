#pragma once
// The pixels of a window or a screen, as a test reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    bool operator==(const WindowImage&) const = default;
};
