#include "StrokeStampCache.h"

#include "WideLineSpans.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kMaxDeltas = 1024;  // well below the table size
constexpr size_t kMaxEntries = size_t(1) << 18;
// Keeps ty * tilesPerRow + tx of a stamp's tiles inside int32.
constexpr int kMaxTilesPerRow = 1 << 22;

}  // namespace

void StrokeStampCache::setLayout(int tilesPerRow)
{
    if (tilesPerRow == tilesPerRow_)
        return;
    tilesPerRow_ = tilesPerRow;
    clear();
}

void StrokeStampCache::clear()
{
    // Room for everything the limits allow, taken once: a turning figure keeps
    // making new stamps, and making them must not allocate in the middle of a
    // frame. Pages never written to cost no memory.
    if (deltas_.capacity() < kMaxDeltas) {
        deltas_.reserve(kMaxDeltas);
        stamps_.reserve(kMaxDeltas * 64);
        bits_.reserve(kMaxEntries + kGroup);
        offsets_.reserve(kMaxEntries + kGroup);
        tiles_.reserve(2 * (kMaxEntries + kGroup));
        spans_.reserve(kMaxDeltas * 2 * (2 * size_t(kMaxDelta) + kMaxWidth + 2));
    }
    std::fill(table_.begin(), table_.end(), Slot{});
    deltas_.clear();
    stamps_.clear();
    bits_.clear();
    offsets_.clear();
    tiles_.clear();
    spans_.clear();
}

const StrokeStampCache::Stamp* StrokeStampCache::findSlow(int dx, int dy, int width, int ax, int ay)
{
    if (tilesPerRow_ < 0 || tilesPerRow_ > kMaxTilesPerRow)
        return nullptr;
    int32_t d = findDelta(dx, dy, width);
    if (d < 0)
        d = addDelta(dx, dy, width);
    if (!buildStamp(d, ax, ay)) {  // full: start over with just this delta
        clear();
        d = addDelta(dx, dy, width);
        buildStamp(d, ax, ay);
    }
    return &stamps_[static_cast<size_t>(d) * 64 + ay * 8 + ax];
}

int32_t StrokeStampCache::findDelta(int dx, int dy, int width) const
{
    for (size_t i = slotOf(dx, dy, width);; i = (i + 1) & (kTableSize - 1)) {
        const Slot& slot = table_[i];
        if (slot.width == 0)
            return -1;
        if (slot.dx == dx && slot.dy == dy && slot.width == width)
            return slot.delta;
    }
}

int32_t StrokeStampCache::addDelta(int dx, int dy, int width)
{
    if (deltas_.size() >= kMaxDeltas)
        clear();
    Delta delta{0, static_cast<uint32_t>(spans_.size() / 2), 0, INT_MAX, INT_MIN};
    WideLineSpans spans(0, 0, dx, dy, width);
    delta.top = static_cast<int32_t>(spans.top());
    spans.seek(spans.top());
    for (int64_t y = spans.top(); y <= spans.bottom(); ++y, spans.next()) {
        int64_t left = 1, right = 0;  // an empty row stays empty
        if (spans.span(left, right)) {
            delta.left = std::min(delta.left, static_cast<int32_t>(left));
            delta.right = std::max(delta.right, static_cast<int32_t>(right));
        }
        spans_.push_back(static_cast<int32_t>(left));
        spans_.push_back(static_cast<int32_t>(right));
        ++delta.spanCount;
    }
    const auto d = static_cast<int32_t>(deltas_.size());
    deltas_.push_back(delta);
    stamps_.resize(stamps_.size() + 64);
    size_t i = slotOf(dx, dy, width);
    while (table_[i].width != 0)
        i = (i + 1) & (kTableSize - 1);
    table_[i] = {dx, dy, width, d};
    return d;
}

bool StrokeStampCache::buildStamp(int32_t d, int ax, int ay)
{
    const Delta& delta = deltas_[d];
    const int32_t* rows = spans_.data() + 2 * size_t(delta.spanFirst);
    const int tx0 = (ax + delta.left) >> 3, tx1 = (ax + delta.right) >> 3;
    const int ty0 = (ay + delta.top) >> 3, ty1 = (ay + delta.top + int(delta.spanCount) - 1) >> 3;
    const int gridWidth = tx1 - tx0 + 1;
    scratch_.assign(static_cast<size_t>(gridWidth) * (ty1 - ty0 + 1), 0);
    for (uint32_t k = 0; k < delta.spanCount; ++k) {
        const int left = ax + rows[2 * k], right = ax + rows[2 * k + 1];
        if (left > right)
            continue;
        const int y = ay + delta.top + int(k);
        uint64_t* gridRow = scratch_.data() + static_cast<size_t>((y >> 3) - ty0) * gridWidth;
        const int shift = (y & 7) * 8;
        for (int tx = left >> 3; tx <= right >> 3; ++tx) {
            const int lo = std::max(left - tx * 8, 0), hi = std::min(right - tx * 8, 7);
            gridRow[tx - tx0] |= uint64_t((0xFFu >> (7 - hi)) & (0xFFu << lo)) << shift;
        }
    }
    const size_t count = static_cast<size_t>(std::count_if(scratch_.begin(), scratch_.end(), [](uint64_t b) { return b != 0; }));
    if (bits_.size() + count + kGroup > kMaxEntries)
        return false;

    Stamp& stamp = stamps_[static_cast<size_t>(d) * 64 + ay * 8 + ax];
    const size_t first = bits_.size();
    const size_t padded = (count + kGroup - 1) / kGroup * kGroup;
    stamp.first = static_cast<uint32_t>(first);
    stamp.count = static_cast<uint16_t>(count);
    stamp.padded = static_cast<uint16_t>(padded);
    bits_.resize(first + padded);
    offsets_.resize(first + padded);
    tiles_.resize(2 * (first + padded));
    int minTx = INT_MAX, maxTx = INT_MIN, minTy = INT_MAX, maxTy = INT_MIN;
    size_t k = first;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const uint64_t* gridRow = scratch_.data() + static_cast<size_t>(ty - ty0) * gridWidth;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const uint64_t bits = gridRow[tx - tx0];
            if (!bits)
                continue;
            bits_[k] = bits;
            offsets_[k] = ty * tilesPerRow_ + tx;
            tiles_[2 * k] = int8_t(tx);
            tiles_[2 * k + 1] = int8_t(ty);
            ++k;
            minTx = std::min(minTx, tx);
            maxTx = std::max(maxTx, tx);
            minTy = std::min(minTy, ty);
            maxTy = std::max(maxTy, ty);
        }
    }
    for (size_t pad = 0; k < first + padded; ++k, ++pad) {
        bits_[k] = 0;
        offsets_[k] = offsets_[first + pad];
        tiles_[2 * k] = tiles_[2 * (first + pad)];
        tiles_[2 * k + 1] = tiles_[2 * (first + pad) + 1];
    }
    stamp.minTx = int8_t(minTx);
    stamp.maxTx = int8_t(maxTx);
    stamp.minTy = int8_t(minTy);
    stamp.maxTy = int8_t(maxTy);
    return true;
}
