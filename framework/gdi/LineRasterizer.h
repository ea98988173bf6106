#pragma once
// Solid, non-antialiased lines with integer end points on a PixelView.
//
// Pixel (x, y) has its centre at the point (x, y).
// - Thin lines (width 0 or 1) light the pixels of a Bresenham walk from the
//   first point towards the second and leave out the last pixel, as thin
//   window-system pens do; a zero-length thin line lights nothing. The walk
//   takes one pixel per step along the major axis (x when |dx| >= |dy|, so
//   diagonals are x-major) and puts the minor coordinate at the nearest
//   integer to the ideal line; when the ideal line passes exactly halfway
//   between two pixels, the one with the smaller minor coordinate is lit.
//   The lit set is therefore the first point plus a set that depends only on
//   (dx, dy), and a reversed line lights the same pixels except for which end
//   is left out.
// - Wide lines (width w > 1) light exactly the pixels whose centres lie within
//   distance w/2 of the segment (round ends). A centre at exactly w/2 is lit.
//   A zero-length wide line is a disc.
// Everything is clipped to the surface; any 32-bit coordinate is safe.
#include "PixelView.h"

#include <cstdint>

void DrawThinLine(const PixelView& surface, int x0, int y0, int x1, int y1, uint32_t pixel);
void DrawWideLine(const PixelView& surface, int x0, int y0, int x1, int y1, int width, uint32_t pixel);
