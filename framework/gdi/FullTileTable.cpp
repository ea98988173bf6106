#include "FullTileTable.h"

#include <algorithm>

void FullTileTable::build(const CoverageMask& mask) {
    const int columns = mask.tilesPerRow();
    const int firstRow = top_ >> 3, rows = std::max((bottom_ + 7) / 8 - firstRow, 0);
    const std::size_t stride = static_cast<std::size_t>(columns) + 1;
    // Sized for the whole mask, so that a band that moves never allocates.
    notFull_.resize(stride * (static_cast<std::size_t>(mask.tileRows()) + 1));
    std::fill_n(notFull_.begin(), stride, 0);
    // Only the touched area can hold full tiles.
    const int x0 = std::max(mask.dirtyX0(), 0), x1 = std::min(mask.dirtyX1(), columns - 1);
    const int y0 = std::max(mask.dirtyY0(), 0), y1 = std::min(mask.dirtyY1(), mask.tileRows() - 1);
    for (int i = 0; i < rows; ++i) {
        const int ty = firstRow + i;
        const int32_t* above = notFull_.data() + static_cast<std::size_t>(i) * stride;
        int32_t* row = notFull_.data() + static_cast<std::size_t>(i + 1) * stride;
        row[0] = 0;
        int32_t count = 0;
        if (ty < y0 || ty > y1 || x0 > x1) {
            for (int tx = 0; tx < columns; ++tx)
                row[tx + 1] = above[tx + 1] + ++count;
            continue;
        }
        for (int tx = 0; tx < columns; ++tx) {
            count += tx < x0 || tx > x1 || !mask.tileFull(tx, ty);
            row[tx + 1] = above[tx + 1] + count;
        }
    }
    built_ = true;
}
