/*
 * Renders text as one-bit glyphs. Fontconfig supplies a ranked list of files, and the constructor
 * keeps the first face FreeType can open, scale and size. glyph() rasterizes a byte's image on
 * first use and caches it; textWidth() and draw() both go through that cache, so measured and
 * drawn advances agree. Without a face the cached glyphs stay empty with zero advance, so text has
 * no width and lights nothing.
 */
#include "GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

std::unique_ptr<GlyphFont> g_defaultFont;

// The font files fontconfig offers for DejaVu Sans, best match first; where
// DejaVu Sans is missing, the configuration's own substitutes for it and for
// sans-serif follow. Empty when the configuration offers no font at all.
std::vector<std::string> candidateFiles() {
    std::vector<std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return files;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            // The file strings belong to the patterns in the set, so they are copied into `files`
            // before the set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return files;
}

}  // namespace

GlyphFont::GlyphFont(int pixelSize) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) {
        // Stored before any face is tried, so the destructor releases the library even when no
        // candidate fits.
        library_ = lib;
        for (const std::string& file : candidateFiles()) {
            FT_Face face = nullptr;
            if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) continue;
            // A bitmap-only font without this size cannot serve.
            if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
                FT_Done_Face(face);
                continue;
            }
            face_ = face;
            // FreeType gives these metrics in 64ths of a pixel; the shift drops the fraction, so
            // 832 becomes 13.
            ascender_ = static_cast<int>(face->size->metrics.ascender >> 6);
            lineHeight_ = static_cast<int>(face->size->metrics.height >> 6);
            return;
        }
    }
    std::fprintf(stderr, "%s: no usable font was found through fontconfig; text will not be drawn\n",
                 program_invocation_short_name);
    std::fflush(stderr);
}

std::string GlyphFont::familyName() const {
    const auto face = static_cast<FT_Face>(face_);
    return face && face->family_name ? face->family_name : std::string();
}

GlyphFont::~GlyphFont() {
    // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, so
    // the other order would release this one twice.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

GlyphFont& GlyphFont::defaultFont() {
    if (!g_defaultFont) g_defaultFont = std::make_unique<GlyphFont>(13);
    return *g_defaultFont;
}

const GlyphFont::Glyph& GlyphFont::glyph(unsigned char code) {
    Glyph& g = glyphs_[code];
    if (g.ready || !face_) return g;
    // Set before loading, so a code that fails to load is not tried again and stays blank with
    // zero advance.
    g.ready = true;
    auto face = static_cast<FT_Face>(face_);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.advance = static_cast<int>(slot->advance.x >> 6);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int row = 0; row < g.height; ++row) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        for (int col = 0; col < g.width; ++col) {
            // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: column 10
            // is byte 1 shifted right by 5. Otherwise a pixel is one byte, lit from 128 up.
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] >> (7 - (col & 7))) & 1 : src[col] >= 128;
            g.coverage[static_cast<std::size_t>(row) * g.width + col] = on ? 1 : 0;
        }
    }
    return g;
}

int GlyphFont::textWidth(std::string_view text) {
    int width = 0;
    for (char c : text)
        width += glyph(static_cast<unsigned char>(c)).advance;
    return width;
}

PixelRect GlyphFont::draw(const PixelView& surface, int x, int y, std::string_view text, uint32_t pixel) {
    PixelRect touched{};
    bool any = false;
    // Positions are kept in 64 bits so that a start near the int limits cannot overflow; they are
    // narrowed only after clipping.
    long long penX = x;
    const long long baseline = static_cast<long long>(y) + ascender_;
    for (char c : text) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        const long long gx = penX + g.left;
        // `top` counts upwards from the baseline to the first row: with the baseline at 12 and a
        // top of 9, the glyph starts at row 3.
        const long long gy = baseline - g.top;
        // The pen moves before any clipping, so blank or off-surface glyphs still take their
        // space.
        penX += g.advance;
        for (int row = 0; row < g.height; ++row) {
            const long long py = gy + row;
            if (py < 0 || py >= surface.height) continue;
            for (int col = 0; col < g.width; ++col) {
                const long long px = gx + col;
                if (px < 0 || px >= surface.width) continue;
                if (!g.coverage[static_cast<std::size_t>(row) * g.width + col]) continue;
                surface.at(static_cast<int>(px), static_cast<int>(py)) = pixel;
                // Right and bottom are exclusive: pixel (4, 7) gives {4, 7, 5, 8}.
                const PixelRect dot{static_cast<int>(px), static_cast<int>(py), static_cast<int>(px) + 1,
                                    static_cast<int>(py) + 1};
                if (any) {
                    touched.unite(dot);
                } else {
                    touched = dot;
                    any = true;
                }
            }
        }
    }
    return touched;
}
