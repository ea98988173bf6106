#pragma once
// The colours of the coordinate axes when edges are coloured by axis: one per
// axis the scene can have, each readable on the black background.
#include "core/WinTypes.h"

class AxisPalette {
public:
    static constexpr int kColors = 14;
    // The colour of axis k (0 .. kColors-1); a k outside that range wraps.
    static COLORREF Color(int axis);
};
