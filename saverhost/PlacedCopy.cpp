/*
 * Redraws the changed part of a source picture in a window, enlarged by a whole factor and shifted
 * by an offset. The changed area is clipped to the source, mapped to window pixels and clipped
 * again; the rectangle returned is what was written, empty if nothing was.
 */
#include "PlacedCopy.h"

#include "gdi/Check.h"

#include <algorithm>
#include <cstring>

PixelRect CopyPlaced(const PixelView& source, PixelRect changed, const FrameSource::Placement& placement,
                     const PixelView& window) {
    VEXA_CHECK(placement.zoom >= 1);
    const int zoom = placement.zoom;
    changed.intersect(source.bounds());
    if (changed.empty()) return {};
    // In 64 bits: a far-off placement must not overflow before it is clipped.
    const auto toWindow = [&](long long s, int offset) { return offset + s * zoom; };
    const auto clampTo = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    // Right and bottom are exclusive edges: columns 2 to 4 at zoom 3 and offset 10 cover window
    // pixels 16 up to 22.
    PixelRect out{clampTo(toWindow(changed.left, placement.offsetX), window.width),
                  clampTo(toWindow(changed.top, placement.offsetY), window.height),
                  clampTo(toWindow(changed.right, placement.offsetX), window.width),
                  clampTo(toWindow(changed.bottom, placement.offsetY), window.height)};
    if (out.empty()) return {};
    const int width = out.right - out.left;
    for (int y = out.top; y < out.bottom; ++y) {
        uint32_t* row = &window.at(out.left, y);
        // Clipping keeps y at or below the picture's top edge, so the division never sees a
        // negative number.
        const int sy = (y - placement.offsetY) / zoom;
        // The other rows of a block repeat its first one.
        if (y > out.top && (y - placement.offsetY) % zoom != 0) {
            std::memcpy(row, &window.at(out.left, y - 1), static_cast<std::size_t>(width) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* from = &source.at(0, sy);
        if (zoom == 1) {
            std::memcpy(row, from + (out.left - placement.offsetX), static_cast<std::size_t>(width) * sizeof(uint32_t));
            continue;
        }
        int sx = (out.left - placement.offsetX) / zoom;
        // Clipping can start inside a block. With zoom 3, offset -4 and out.left 0, sx is 1 and
        // two pixels of that block remain.
        int left = zoom - (out.left - placement.offsetX) % zoom;  // pixels left of this block
        for (int x = 0; x < width; ++x) {
            row[x] = from[sx];
            if (--left == 0) {
                ++sx;
                left = zoom;
            }
        }
    }
    return out;
}
