#pragma once
// Where a surface is split between two bands of rows drawn on two threads,
// and how the split follows the time each band took, so that both take
// about as long.
#include <algorithm>
#include <chrono>

using BandClock = std::chrono::steady_clock;

inline double SecondsSince(BandClock::time_point start) {
    return std::chrono::duration<double>(BandClock::now() - start).count();
}

// The first row of the second band on a surface `height` rows high: the
// split remembered for it if that lies inside the surface, else the middle,
// in whole tile rows.
inline int BandSplitRow(int remembered, int height) {
    return (remembered <= 0 || remembered >= height ? height / 2 : remembered) & ~7;
}

// The split `row` moved a quarter of the way towards where both bands would
// have taken as long, in whole tile rows, and at least 64 rows from either edge.
inline int BalancedSplitRow(int row, double firstSeconds, double secondSeconds, int height) {
    const double total = firstSeconds + secondSeconds;
    if (total <= 0) return row;
    const double shift = (secondSeconds - firstSeconds) / total * height / 4;
    return std::clamp((row + static_cast<int>(shift)) & ~7, 64, std::max(64, height - 64));
}
