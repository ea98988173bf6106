#pragma once
// A fast PNG writer for frames: 8-bit RGB, rows unfiltered, deflated with
// run-length matches only. A frame of the scene is mostly black and its lines
// are runs of one colour, so this is small enough, and it takes a small part
// of the time of a general encoder that tries every row filter.
#include <cstdint>
#include <string>

class PngEncoder {
public:
    // The PNG file for width x height pixels of 32-bit xRGB (0x00RRGGBB),
    // rows `stride` pixels apart; empty when zlib fails.
    const std::string& encode(const uint32_t* pixels, int width, int height, int stride);

private:
    void chunk(const char type[4], const unsigned char* data, std::size_t size);

    std::string raw_;  // filter byte and RGB per row, kept between frames
    std::string deflated_;
    std::string file_;
};
