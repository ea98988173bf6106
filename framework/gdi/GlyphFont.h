#pragma once
// The drawing context's default font: a sans-serif UI font rendered without
// antialiasing, so every text pixel has exactly the text colour.
#include "PixelView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GlyphFont {
public:
    // Loads DejaVu Sans as fontconfig finds it, or else the system's
    // sans-serif font. Without any usable font it says so in one line on
    // standard error and stays usable: text then draws nothing.
    explicit GlyphFont(int pixelSize);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    bool loaded() const { return face_ != nullptr; }
    int lineHeight() const { return lineHeight_; }
    // The loaded font's family ("DejaVu Sans"); empty when none was loaded.
    std::string familyName() const;
    int textWidth(std::string_view text);

    // Draws `text` (bytes taken as Latin-1) with its top-left corner at (x, y),
    // background untouched; returns the area written to, clipped to the surface.
    PixelRect draw(const PixelView& surface, int x, int y, std::string_view text, uint32_t pixel);

    // The process-wide default font (created on first use).
    static GlyphFont& defaultFont();

private:
    struct Glyph {
        bool ready = false;
        int left = 0, top = 0, width = 0, height = 0, advance = 0;
        std::vector<uint8_t> coverage;  // width * height, 0 or 1
    };
    const Glyph& glyph(unsigned char code);

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int ascender_ = 0;
    int lineHeight_ = 0;
    std::array<Glyph, 256> glyphs_{};
};
