/*
 * Draws solid lines by writing the pixels or row spans that the walkers yield within the surface's
 * bounds.
 */
#include "LineRasterizer.h"

#include "ThinLineWalk.h"
#include "WideLineSpans.h"

#include <algorithm>

void DrawThinLine(const PixelView& surface, int x0, int y0, int x1, int y1, uint32_t pixel) {
    if (!surface.pixels) return;
    ThinLineWalk(x0, y0, x1, y1, surface.bounds()).forEach([&](int x, int y) { surface.at(x, y) = pixel; });
}

void DrawWideLine(const PixelView& surface, int x0, int y0, int x1, int y1, int width, uint32_t pixel) {
    // Zero and negative widths are drawn thin too.
    if (width <= 1) {
        DrawThinLine(surface, x0, y0, x1, y1, pixel);
        return;
    }
    if (!surface.pixels) return;
    WideLineSpans(x0, y0, x1, y1, width).forEachSpan(surface.bounds(), [&](int y, int left, int right) {
        // `right` is inclusive: a span from 3 to 5 fills three pixels.
        std::fill_n(&surface.at(left, y), right - left + 1, pixel);
    });
}
