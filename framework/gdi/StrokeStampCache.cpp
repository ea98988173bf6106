#include "StrokeStampCache.h"

#include "WideLineSpans.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kMaxShapes = 1024;  // well below the table size
constexpr size_t kMaxEntries = size_t(1) << 18;
constexpr size_t kMaxGridWords = size_t(1) << 18;
constexpr size_t kMaxGridRows = kMaxShapes * 48;
// Keeps ty * tilesPerRow + tx of a stamp's tiles inside int32.
constexpr int kMaxTilesPerRow = 1 << 22;
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

}  // namespace

void StrokeStampCache::setLayout(int tilesPerRow) {
    if (tilesPerRow == tilesPerRow_) return;
    tilesPerRow_ = tilesPerRow;
    clear();
}

void StrokeStampCache::clear() {
    // Room for everything the limits allow, taken once: a turning figure keeps
    // making new stamps, and making them must not allocate in the middle of a
    // frame. Pages never written to cost no memory.
    if (!bits_) {
        shapes_.reserve(kMaxShapes);
        stamps_.reserve(kMaxShapes * 64);
        grids_.reserve(kMaxGridWords);
        rowSpans_.reserve(8 * kMaxGridRows);
        bits_.reset(new uint64_t[kMaxEntries + kGroup]);
        offsets_.reset(new int32_t[kMaxEntries + kGroup]);
        tiles_.reset(new int8_t[2 * (kMaxEntries + kGroup)]);
        built_.reset(new uint32_t[kMaxShapes * 64]);
        spans_.reserve(2 * (2 * size_t(kMaxDelta) + kMaxWidth + 2));
    }
    std::fill(table_.begin(), table_.end(), Slot{});
    shapes_.clear();
    stamps_.clear();
    grids_.clear();
    rowSpans_.clear();
    head_ = 0;
    builtFirst_ = builtCount_ = 0;
}

const StrokeStampCache::Stamp* StrokeStampCache::findSlow(int dx, int dy, int width, int ax, int ay) {
    if (tilesPerRow_ < 0 || tilesPerRow_ > kMaxTilesPerRow) return nullptr;
    int32_t d = findShape(dx, dy, width);
    if (d < 0) d = addShape(dx, dy, width);
    buildStamp(d, ax, ay);
    return &stamps_[static_cast<size_t>(d) * 64 + ay * 8 + ax];
}

int32_t StrokeStampCache::findShape(int dx, int dy, int width) const {
    for (size_t i = slotOf(dx, dy, width);; i = (i + 1) & (kTableSize - 1)) {
        const Slot& slot = table_[i];
        if (slot.width == 0) return -1;
        if (slot.dx == dx && slot.dy == dy && slot.width == width) return slot.shape;
    }
}

int32_t StrokeStampCache::addShape(int dx, int dy, int width) {
    WideLineSpans spans(0, 0, dx, dy, width);
    const int top = static_cast<int>(spans.top()), bottom = static_cast<int>(spans.bottom());
    int left = 0, right = 0;  // the start pixel is always lit
    spans_.clear();
    spans.seek(top);
    for (int y = top; y <= bottom; ++y, spans.next()) {
        int64_t l = 1, r = 0;  // an empty row stays empty
        if (spans.span(l, r)) {
            left = std::min(left, static_cast<int>(l));
            right = std::max(right, static_cast<int>(r));
        }
        spans_.push_back(static_cast<int32_t>(l));
        spans_.push_back(static_cast<int32_t>(r));
    }

    StrokeShape shape{};
    shape.tx0 = static_cast<int8_t>((left >> 3) - 1);
    shape.ty0 = static_cast<int8_t>((top >> 3) - 1);
    const int gridWidth = (right >> 3) - shape.tx0 + 2, gridHeight = (bottom >> 3) - shape.ty0 + 2;
    shape.gridWidth = static_cast<uint8_t>(gridWidth);
    shape.gridHeight = static_cast<uint8_t>(gridHeight);
    const size_t gridSize = static_cast<size_t>(gridWidth) * gridHeight;
    if (shapes_.size() >= kMaxShapes || grids_.size() + gridSize > kMaxGridWords
        || rowSpans_.size() + 8 * size_t(gridHeight) > 8 * kMaxGridRows)
        clear();

    shape.gridFirst = static_cast<uint32_t>(grids_.size());
    grids_.resize(grids_.size() + gridSize);
    uint64_t* grid = grids_.data() + shape.gridFirst;
    for (int y = top; y <= bottom; ++y) {
        const int l = spans_[2 * size_t(y - top)], r = spans_[2 * size_t(y - top) + 1];
        if (l > r) continue;
        uint64_t* gridRow = grid + static_cast<size_t>((y >> 3) - shape.ty0) * gridWidth;
        const int shift = (y & 7) * 8;
        for (int tx = l >> 3; tx <= r >> 3; ++tx) {
            const int lo = std::max(l - tx * 8, 0), hi = std::min(r - tx * 8, 7);
            gridRow[tx - shape.tx0] |= uint64_t((0xFFu >> (7 - hi)) & (0xFFu << lo)) << shift;
        }
    }

    // Row y of the shape lands in stamp row r (of the grid) when
    // 8 * (r + ty0) <= y + ay < 8 * (r + ty0) + 8. A stamp's row of tiles
    // spans at most the tiles from left / 8 to right / 8 + 1 for any ax:
    // the widest row of any ay bounds every stamp's count.
    shape.rowFirst = static_cast<uint32_t>(rowSpans_.size());
    for (int ay = 0; ay < 8; ++ay) {
        uint32_t count = 0;
        for (int r = 0; r < gridHeight; ++r) {
            const int from = std::max(8 * (r + shape.ty0) - ay, top);
            const int to = std::min(8 * (r + shape.ty0) + 7 - ay, bottom);
            int l = INT_MAX, h = INT_MIN;
            for (int y = from; y <= to; ++y) {
                const int sl = spans_[2 * size_t(y - top)], sr = spans_[2 * size_t(y - top) + 1];
                if (sl > sr) continue;
                l = std::min(l, sl);
                h = std::max(h, sr);
            }
            if (l > h) {
                rowSpans_.push_back({1, 0});
                continue;
            }
            rowSpans_.push_back({static_cast<int16_t>(l), static_cast<int16_t>(h)});
            count += static_cast<uint32_t>(((h + 7) >> 3) - (l >> 3) + 1);
        }
        shape.maxCount = std::max(shape.maxCount, count);
    }

    const auto d = static_cast<int32_t>(shapes_.size());
    shapes_.push_back(shape);
    stamps_.resize(stamps_.size() + 64);
    size_t i = slotOf(dx, dy, width);
    while (table_[i].width != 0)
        i = (i + 1) & (kTableSize - 1);
    table_[i] = {dx, dy, width, d};
    return d;
}

// Drops the oldest stamps until `entries` fit at head_. Live stamps follow
// head_ round the ring, oldest first, and none runs past the ring's end.
void StrokeStampCache::makeRoom(size_t entries) {
    const auto dropOldestFrom = [&](size_t from, size_t to) {
        while (builtCount_) {
            Stamp& oldest = stamps_[built_[builtFirst_]];
            if (oldest.first < from || oldest.first >= to) return;
            oldest.count = oldest.padded = 0;
            builtFirst_ = (builtFirst_ + 1) % (kMaxShapes * 64);
            --builtCount_;
        }
    };
    if (head_ + entries > kMaxEntries) {
        // The rest of the ring stays unused this time round.
        dropOldestFrom(head_, kMaxEntries);
        head_ = 0;
    }
    dropOldestFrom(head_, head_ + entries);
}

void StrokeStampCache::buildStamp(int32_t d, int ax, int ay) {
    const StrokeShape& shape = shapes_[d];
    makeRoom(shape.maxCount + kGroup);

    // Moving right by ax keeps the bits that stay inside each row byte and
    // carries the rest into the same byte of the tile to the right; moving down
    // by ay rows does the same with whole bytes.
    const uint64_t keep = kEveryByte * ((0xFFu << ax) & 0xFFu);
    const uint64_t carry = kEveryByte * (0xFFu >> (8 - ax));
    const auto shiftRight = [&](const uint64_t* row, int c) {
        return ((row[c] << ax) & keep) | ((row[c - 1] >> (8 - ax)) & carry);
    };
    const int down = 8 * ay;
    const int gridWidth = shape.gridWidth;
    const uint64_t* grid = grids_.data() + shape.gridFirst;
    const RowSpan* rowSpans = rowSpans_.data() + shape.rowFirst + static_cast<size_t>(ay) * shape.gridHeight;

    Stamp& stamp = stamps_[static_cast<size_t>(d) * 64 + ay * 8 + ax];
    const size_t first = head_;
    size_t k = first;
    int minTx = INT_MAX, maxTx = INT_MIN, minTy = INT_MAX, maxTy = INT_MIN;
    for (int r = 1; r < shape.gridHeight; ++r) {
        const uint64_t* gridRow = grid + static_cast<size_t>(r) * gridWidth;
        const int ty = shape.ty0 + r;
        const RowSpan span = rowSpans[r];
        if (span.left > span.right) continue;
        const int cFirst = ((span.left + ax) >> 3) - shape.tx0, cLast = ((span.right + ax) >> 3) - shape.tx0;
        for (int c = cFirst; c <= cLast; ++c) {
            // The row above takes two shifts, so that ay == 0 never shifts by 64.
            const uint64_t bits =
                (shiftRight(gridRow, c) << down) | (shiftRight(gridRow - gridWidth, c) >> (63 - down) >> 1);
            if (!bits) continue;
            const int tx = shape.tx0 + c;
            bits_[k] = bits;
            offsets_[k] = ty * tilesPerRow_ + tx;
            tiles_[2 * k] = int8_t(tx);
            tiles_[2 * k + 1] = int8_t(ty);
            ++k;
            minTx = std::min(minTx, tx);
            maxTx = std::max(maxTx, tx);
            minTy = std::min(minTy, ty);
            maxTy = ty;
        }
    }
    const size_t count = k - first;
    const size_t padded = (count + kGroup - 1) / kGroup * kGroup;
    for (size_t pad = 0; k < first + padded; ++k, ++pad) {
        bits_[k] = 0;
        offsets_[k] = offsets_[first + pad];
        tiles_[2 * k] = tiles_[2 * (first + pad)];
        tiles_[2 * k + 1] = tiles_[2 * (first + pad) + 1];
    }
    head_ = first + padded;
    const size_t index = static_cast<size_t>(d) * 64 + ay * 8 + ax;
    built_[(builtFirst_ + builtCount_) % (kMaxShapes * 64)] = static_cast<uint32_t>(index);
    ++builtCount_;
    stamp.first = static_cast<uint32_t>(first);
    stamp.count = static_cast<uint16_t>(count);
    stamp.padded = static_cast<uint16_t>(padded);
    stamp.minTx = int8_t(minTx);
    stamp.maxTx = int8_t(maxTx);
    stamp.minTy = int8_t(minTy);
    stamp.maxTy = int8_t(maxTy);
}
