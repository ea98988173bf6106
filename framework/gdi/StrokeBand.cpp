#include "StrokeBand.h"

#include "ThinLineWalk.h"
#include "WideLineSpans.h"

#include <bit>
#include <cmath>
#include <cstdlib>

void StrokeBand::begin(const PixelView& surface, int width, uint32_t pixel, int rowBegin, int rowEnd, int ordinal,
                       bool cull, uint64_t* under, const FullTileTable* underFull, PenPlane* plane, uint8_t slot) {
    cull_ = cull;
    under_ = under;
    plane_ = plane;
    slot_ = slot;
    underFull_ = under ? underFull : nullptr;
    surface_ = surface;
    width_ = std::max(width, 1);
    reach_ = width_ / 2 + 1;
    pixel_ = pixel;
    clip_ = {0, rowBegin, surface_.width, rowEnd};
    tileRowBegin_ = rowBegin >> 3;
    tileRowEnd_ = (rowEnd + 7) >> 3;
    pending_ = {};
    addedFirst_.clear();
    addedLater_.clear();
    // Lists start with room to spare, so that a figure that has just been
    // built does not allocate while its lists grow over its first pictures.
    if (addedFirst_.capacity() < kFirstRoom) addedFirst_.reserve(kFirstRoom);
    if (addedLater_.capacity() < kFirstRoom) addedLater_.reserve(kFirstRoom);
    firstPass_ = false;
    stats_ = {};
    previous_ = nullptr;
    if (ordinal < kRecordedBatches && records_[ordinal].valid) previous_ = &records_[ordinal].pieces();
    testStrips_ = ordinal >= kRecordedBatches || !stripsIdle_[ordinal];
    stripsTested_ = stripsClear_ = stripsUntested_ = 0;
    mask_.reset(surface_.width, surface_.height);
    // Pixels already painted by the pens before are as good as covered:
    // strokes that would only light those are left out too.
    if (cull_ && under_) mask_.cover(under_, tileRowBegin_, tileRowEnd_);
    stamps_.setLayout(mask_.tilesPerRow());
    full_.setArea(clip_, mask_.tilesPerRow());
    work_ = 0;
    directCost_ = kDirectTableFrom;
    // Whether looking strokes up paid the last time decides whether this
    // batch looks them up (and makes tables for it); where it did not, every
    // kRetryEvery-th picture looks again.
    asking_ = ordinal >= kRecordedBatches || askingPaid_.tries(ordinal);
    updateHidden();
    asked_ = leftOut_ = 0;
    deduping_ = ordinal < kRecordedBatches && dedupingPaid_.tries(ordinal);
    if (deduping_) seen_.fill(0);
    looked_ = repeats_ = 0;
    // Making the table visits each tile of the band at most once; drawing
    // more than a few times that between tables keeps its cost a small share.
    tableCost_ = 8 * int64_t(mask_.tilesPerRow()) * (tileRowEnd_ - tileRowBegin_) + 4096;
}

void StrokeBand::draw(const Stroke* strokes, std::size_t count) {
    const Stroke* end = strokes + count;
    if (clip_.empty()) return;
    stats_.kept += static_cast<uint32_t>(count);
    if (!count) return;
    if (!cull_) {
        for (const Stroke* s = strokes; s != end; ++s)
            draw(*s, nullptr, nullptr);
        applyPending();
        return;
    }
    {
        const PieceKey* listed = previous_ ? previous_->data() : nullptr;
        const PieceKey* listedEnd = previous_ ? listed + previous_->size() : nullptr;

        firstPass_ = true;
        FirstCursor only{listed, listedEnd};
        for (const Stroke* s = strokes; s != end; ++s) {
            if (previous_ ? only.hasStroke(s->index) : s->index % kSampleEvery == 0)
                draw(*s, previous_ ? &only : nullptr, nullptr);
        }
        applyPending();
        firstPass_ = false;

        buildTable();
        FirstCursor skip{listed, listedEnd};
        for (const Stroke* s = strokes; s != end; ++s) {
            if (!previous_ && s->index % kSampleEvery == 0) continue;
            draw(*s, nullptr, previous_ ? &skip : nullptr);
        }
        applyPending();
    }
}

void StrokeBand::buildTable() {
    applyPending();
    full_.build(mask_, cull_ ? nullptr : under_);
    ++stats_.tables;
    work_ = 0;
    updateHidden();
}

void StrokeBand::updateHidden() {
    // FullTileTable::covers() answers from its middle rectangle C alone
    // when min(x0, x1) - reach >= C.left and max(x0, x1) + reach < C.right,
    // and the same for y: both ends in C narrowed by the reach.
    const auto narrowed = [this](const FullTileTable* table) {
        if (!asking_ || !table) return PixelRect{};
        const PixelRect& c = table->core();
        const PixelRect r{c.left + reach_, c.top + reach_, c.right - reach_, c.bottom - reach_};
        return r.empty() ? PixelRect{} : r;
    };
    const PixelRect under = narrowed(underFull_), own = narrowed(&full_);
    const auto area = [](const PixelRect& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); };
    const PixelRect& larger = area(under) >= area(own) ? under : own;
    hidden_ = {uint32_t(larger.left), uint32_t(larger.top), uint32_t(larger.right - larger.left),
               uint32_t(larger.bottom - larger.top)};
}

void StrokeBand::tableDue() {
    const int64_t touched = std::max(int64_t(mask_.dirtyX1()) - mask_.dirtyX0() + 1, int64_t(0))
                            * std::max(int64_t(mask_.dirtyY1()) - mask_.dirtyY0() + 1, int64_t(0));
    const int64_t cost = kDirectTableEvery * touched + kDirectTableFrom;
    if (work_ < cost) {
        directCost_ = cost;
        return;
    }
    directCost_ = kDirectTableFrom;
    buildTable();
}

void StrokeBand::spendWork(int64_t amount) {
    work_ += amount;
    if (work_ >= tableCost_ && cull_ && !firstPass_) buildTable();
}

bool StrokeBand::boxCovered(const Stroke& s) const {
    return full_.covers(std::min(s.x0, s.x1) - int64_t(reach_), std::min(s.y0, s.y1) - int64_t(reach_),
                        std::max(s.x0, s.x1) + int64_t(reach_), std::max(s.y0, s.y1) + int64_t(reach_));
}

void StrokeBand::draw(const Stroke& s, FirstCursor* only, FirstCursor* skip) {
    // Each of two bands is handed every stroke of the batch: one wholly
    // above or below this band's rows lights none of them.
    if (int64_t(std::max(s.y0, s.y1)) + reach_ < clip_.top || int64_t(std::min(s.y0, s.y1)) - reach_ >= clip_.bottom) {
        ++stats_.skipped;
        return;
    }
    const int64_t dx = int64_t(s.x1) - s.x0, dy = int64_t(s.y1) - s.y0;
    const StrokeStampCache::Stamp* stamp = nullptr;
    const bool stamped = StrokeStampCache::fits(dx, dy, width_);
    if (!stamped || width_ <= 1) {
        // Keys are recorded in increasing order: the pending stamp's goes first.
        applyPending();
        if (width_ > 1) {
            drawWide(s, only, skip);
        } else if ((!skip || !skip->hasStroke(s.index)) && (only || !boxCovered(s))) {
            drawThin(s);
        }
        return;
    }
    // A short stroke is one piece, drawn whole.
    if (!cull_) {
    } else if (!only) {
        if (skip && skip->hasStroke(s.index)) return;
        if (boxCovered(s)) {
            ++stats_.skipped;
            return;
        }
    } else {
        ++stats_.firstPieces;
    }
    stamp = stamps_.lookup(int(dx), int(dy), width_, s.x0 & 7, s.y0 & 7);
    if (!stamp) {
        applyPending();  // building a stamp may move or drop the pending one's tiles
        stamp = stamps_.find(int(dx), int(dy), width_, s.x0 & 7, s.y0 & 7);
        if (!stamp) {
            drawWide(s, only, skip);
            return;
        }
    }
    stats_.stampTiles += stamp->count;
    const int bx = s.x0 >> 3, by = s.y0 >> 3;
    const int tx0 = bx + stamp->minTx, tx1 = bx + stamp->maxTx;
    const int ty0 = by + stamp->minTy, ty1 = by + stamp->maxTy;
    if (tx0 < 0 || tx1 >= mask_.tilesPerRow() || ty0 < tileRowBegin_ || ty1 >= tileRowEnd_) {
        addClippedStamp(*stamp, s);
    } else {
        const uint32_t first = stamp->first, count = stamp->padded;
        __builtin_prefetch(stamps_.bits() + first);
        __builtin_prefetch(stamps_.bits() + first + count - 1);
        __builtin_prefetch(stamps_.offsets() + first);
        applyPending();
        pending_ = {mask_.tiles() + static_cast<ptrdiff_t>(by) * mask_.tilesPerRow() + bx, first, count,
                    pieceKey(s.index, 0)};
        mask_.touch(tx0, ty0, tx1, ty1);
    }
    spendWork(stamp->count);
}

void StrokeBand::applyPending() {
    if (!cull_) {
        applyPendingWhole();
        return;
    }
    if (!pending_.count) return;
    const uint64_t* bits = stamps_.bits() + pending_.first;
    const int32_t* offsets = stamps_.offsets() + pending_.first;
    int fresh = 0, all = 0;
    for (uint32_t k = 0; k < pending_.count; k += StrokeStampCache::kGroup)
        for (int j = 0; j < StrokeStampCache::kGroup; ++j) {
            uint64_t& tile = pending_.base[offsets[k + j]];
            fresh += (bits[k + j] & ~tile) != 0;
            all += bits[k + j] != 0;
            tile |= bits[k + j];
        }
    pending_.count = 0;
    noteAdded(pending_.key, fresh, all);
}

void StrokeBand::addClippedStamp(const StrokeStampCache::Stamp& stamp, const Stroke& s) {
    const uint64_t* bits = stamps_.bits() + stamp.first;
    const int8_t* tileXY = stamps_.tiles() + 2 * size_t(stamp.first);
    const int bx = s.x0 >> 3, by = s.y0 >> 3;
    int fresh = 0, all = 0;
    for (uint32_t k = 0; k < stamp.count; ++k) {
        const int tx = bx + tileXY[2 * k], ty = by + tileXY[2 * k + 1];
        if (tx < 0 || tx >= mask_.tilesPerRow() || ty < tileRowBegin_ || ty >= tileRowEnd_) continue;
        uint64_t& tile = mask_.tiles()[static_cast<size_t>(ty) * mask_.tilesPerRow() + tx];
        fresh += (bits[k] & ~tile) != 0;
        all += 1;
        tile |= bits[k];
        mask_.touch(tx, ty, tx, ty);
    }
    noteAdded(pieceKey(s.index, 0), fresh, all);
}

void StrokeBand::drawThin(const Stroke& s) {
    int fresh = 0;
    const ThinLineWalk walk(s.x0, s.y0, s.x1, s.y1, clip_);
    walk.forEach([&](int x, int y) { fresh += mask_.setPixel(x, y); });
    noteAdded(pieceKey(s.index, 0), fresh, static_cast<int>(walk.count()));
    spendWork(walk.count());
}

namespace {

// A wide stroke's runs row by row in increasing order, stepping through its
// middle rows the fast way and seeking only where rows were left out.
class RowWalk {
public:
    explicit RowWalk(WideLineSpans& spans) : spans_(spans), middle_(spans) {
        hasMiddle_ = spans.middleRows(middleFrom_, middleTo_);
    }
    // Calls fn(y, left, right) for rows top .. bottom when all of them are
    // middle rows, in a loop with nothing else to decide; false otherwise.
    template <class Fn>
    bool forMiddleRows(int64_t top, int64_t bottom, Fn&& fn) {
        if (!hasMiddle_ || top < middleFrom_ || bottom > middleTo_) return false;
        moveMiddleTo(top);
        for (int64_t y = top; y <= bottom; ++y, middle_.next())
            fn(y, middle_.left(), middle_.right());
        middleAt_ = bottom + 1;
        return true;
    }
    // The middle rows, within rows top .. bottom; false when there are none.
    bool middleRows(int64_t top, int64_t bottom, int64_t& from, int64_t& to) const {
        from = std::max(top, middleFrom_);
        to = std::min(bottom, middleTo_);
        return hasMiddle_ && from <= to;
    }
    // The walk through the middle rows, standing at middle row y.
    const WideLineSpans::MiddleWalk& middleAt(int64_t y) {
        moveMiddleTo(y);
        middleAt_ = y;
        return middle_;
    }
    bool span(int64_t y, int64_t& left, int64_t& right) {
        if (hasMiddle_ && y >= middleFrom_ && y <= middleTo_) {
            moveMiddleTo(y);
            left = middle_.left();
            right = middle_.right();
            middle_.next();
            middleAt_ = y + 1;
            return true;
        }
        if (spansAt_ != y) spans_.seek(y);
        const bool any = spans_.span(left, right);
        spans_.next();
        spansAt_ = y + 1;
        return any;
    }

private:
    void moveMiddleTo(int64_t y) {
        // Stepping over a few rows is cheaper than the divisions of a seek.
        if (middleAt_ != kNowhere && middleAt_ < y && y - middleAt_ <= kStepOver) {
            for (; y - middleAt_ >= 8; middleAt_ += 8)
                middle_.nextEight();
            for (; middleAt_ < y; ++middleAt_)
                middle_.next();
        } else if (middleAt_ != y) {
            middle_.seek(y);
        }
    }

    static constexpr int64_t kStepOver = 48;
    static constexpr int64_t kNowhere = INT64_MIN;
    WideLineSpans& spans_;
    WideLineSpans::MiddleWalk middle_;
    bool hasMiddle_ = false;
    int64_t middleFrom_ = 0, middleTo_ = -1;
    int64_t middleAt_ = kNowhere, spansAt_ = kNowhere;  // the row each stands at
};

}  // namespace

void StrokeBand::drawWide(const Stroke& s, FirstCursor* only, FirstCursor* skip) {
    // A stroke whose whole box is full is left out before any of its rows
    // is worked out.
    if (!only && boxCovered(s)) {
        ++stats_.skipped;
        return;
    }
    WideLineSpans spans(s.x0, s.y0, s.x1, s.y1, width_);
    const int right = surface_.width - 1;
    int64_t first = std::max<int64_t>(spans.top(), clip_.top);
    int64_t last = std::min<int64_t>(spans.bottom(), clip_.bottom - 1);
    if (first > last || !spans.rowsReaching(0, right, first, last)) return;
    // Pieces of rows about kPiece pixels long along the stroke, numbered
    // from the surface's top row so that they keep their numbers as the
    // stroke moves a little.
    const int64_t adx = std::abs(int64_t(s.x1) - s.x0), ady = std::abs(int64_t(s.y1) - s.y0);
    const int64_t pieceRows = ady >= adx ? kPiece : std::max<int64_t>(1, kPiece * ady / std::max<int64_t>(adx, 1));
    RowWalk walk(spans);
    const bool strips = RowStrip::available();
    strip_.forget();
    const PieceBox box(s, reach_, width_);
    const int64_t lastPiece = last / pieceRows;
    for (int64_t piece = first / pieceRows; piece <= lastPiece; ++piece) {
        // Where a group of pieces lies wholly in full tiles, one look-up
        // leaves them all out: in the middle of a dense figure most do.
        if (!only && (piece % kGroupPieces == 0 || piece == first / pieceRows)) {
            const int64_t groupLast = std::min(lastPiece, (piece / kGroupPieces + 1) * kGroupPieces - 1);
            if (groupLast > piece
                && pieceCovered(box, std::max(first, piece * pieceRows),
                                std::min(last, groupLast * pieceRows + pieceRows - 1))) {
                stats_.skipped += uint64_t(groupLast - piece + 1);
                piece = groupLast;
                continue;
            }
        }
        const PieceKey key = pieceKey(s.index, static_cast<uint32_t>(piece));
        const int64_t top = std::max(first, piece * pieceRows),
                      bottom = std::min(last, piece * pieceRows + pieceRows - 1);
        if (only) {
            if (!only->has(key)) continue;
            ++stats_.firstPieces;
        } else {
            if (skip && skip->has(key)) continue;
            if (pieceCovered(box, top, bottom)) {
                ++stats_.skipped;
                continue;
            }
        }
        int fresh = 0;
        int64_t all = 0, drawn = 0;
        const auto setSpan = [&](int64_t y, int64_t l, int64_t r) {
            l = std::max<int64_t>(l, 0);
            r = std::min<int64_t>(r, right);
            if (l > r) return;
            fresh += mask_.setSpan(static_cast<int>(y), static_cast<int>(l), static_cast<int>(r));
            ++all;
        };
        // Tile row by tile row, leaving out rows that cannot add a pixel.
        const auto drawRows = [&](int64_t from, int64_t to) {
            for (int64_t y = from; y <= to;) {
                const int64_t end = std::min(to, y | 7);
                if (!only && (testStrips_ || ++stripsUntested_ % kTestStripEvery == 0)) {
                    ++stripsTested_;
                    if (stripClear(box, y, end)) {
                        ++stripsClear_;
                        y = end + 1;
                        continue;
                    }
                }
                if (!walk.forMiddleRows(y, end, setSpan)) {
                    for (int64_t row = y; row <= end; ++row) {
                        int64_t l, r;
                        if (walk.span(row, l, r)) setSpan(row, l, r);
                    }
                }
                drawn += end - y + 1;
                y = end + 1;
            }
        };
        // Middle rows are drawn eight at a time where they can be, none
        // left out: that costs less than testing whether they need to be.
        int64_t middleFrom, middleTo;
        if (strips && walk.middleRows(top, bottom, middleFrom, middleTo)) {
            drawRows(top, middleFrom - 1);
            // A piece right after the last one drawn goes on with the lanes
            // where that one left them.
            const bool goesOn = strip_.goesOnAt(middleFrom);
            RowStrip::Bounds bounds;
            if (!goesOn) bounds = walk.middleAt(middleFrom).bounds();
            const RowStrip::Written written = strip_.orRows(goesOn ? nullptr : &bounds, middleFrom, middleTo,
                                                            mask_.tiles(), mask_.tilesPerRow(), surface_.width);
            if (written.tx0 <= written.tx1)
                mask_.touch(written.tx0, static_cast<int>(middleFrom >> 3), written.tx1,
                            static_cast<int>((written.done - 1) >> 3));
            fresh += written.fresh;
            all += written.done - middleFrom;
            drawn += written.done - middleFrom;
            drawRows(written.done, bottom);
        } else {
            drawRows(top, bottom);
        }
        spendWork(bottom - top + 1);
        if (!drawn) {
            ++stats_.skipped;
            continue;
        }
        noteAdded(key, fresh, static_cast<int>(std::min<int64_t>(all, INT32_MAX)));
        stats_.rows += uint64_t(drawn);
    }
}

StrokeBand::PieceBox::PieceBox(const Stroke& s, int reach, int width)
    : x0(s.x0),
      y0(s.y0),
      slope(s.y1 == s.y0 ? 0.0 : (double(s.x1) - s.x0) / (double(s.y1) - s.y0)),
      yMin(std::min(s.y0, s.y1)),
      yMax(std::max(s.y0, s.y1)),
      xMin(std::min(s.x0, s.x1)),
      xMax(std::max(s.x0, s.x1)),
      reach(reach) {
    // The pixel test below is exact where every product of two coordinates
    // fits a double's mantissa.
    constexpr int64_t kExactTo = int64_t(1) << 24;
    exact =
        std::max({std::abs(int64_t(s.x0)), std::abs(int64_t(s.y0)), std::abs(int64_t(s.x1)), std::abs(int64_t(s.y1))})
        <= kExactTo;
    dx = double(s.x1) - s.x0;
    dy = double(s.y1) - s.y0;
    x1 = s.x1;
    y1 = s.y1;
    length2 = dx * dx + dy * dy;
    // A thousandth of a pixel to spare against rounding.
    const double radius = width / 2.0 + 1e-3;
    radius2 = radius * radius;
}

// Whether the pixel centred at (px, py) lies within w/2 of the segment, or
// so near that it might. The rounding this can suffer is far below the
// margin in radius2.
bool StrokeBand::PieceBox::mayLight(int64_t px, int64_t py) const {
    const double vx = double(px) - x0, vy = double(py) - y0;
    const double t = vx * dx + vy * dy;
    if (t <= 0) return vx * vx + vy * vy <= radius2;
    if (t >= length2) {
        const double wx = double(px) - x1, wy = double(py) - y1;
        return wx * wx + wy * wy <= radius2;
    }
    const double cross = vx * dy - vy * dx;
    return cross * cross <= radius2 * length2;
}

// A piece's pixels lie within w/2 of a point of the segment whose row is
// within w/2 of the piece's rows. That part of the segment is found in
// floating point, with a pixel to spare.
bool StrokeBand::columnsNear(const PieceBox& box, int64_t top, int64_t bottom, int64_t& left, int64_t& right) const {
    const double lo = std::max(static_cast<double>(top) - box.reach, box.yMin);
    const double hi = std::min(static_cast<double>(bottom) + box.reach, box.yMax);
    if (lo > hi) return false;
    double l = box.xMin, r = box.xMax;
    if (box.yMin != box.yMax) {
        const double xa = box.x0 + (lo - box.y0) * box.slope, xb = box.x0 + (hi - box.y0) * box.slope;
        l = std::min(xa, xb);
        r = std::max(xa, xb);
    }
    // Both ends lie within the stroke's 32-bit columns here, so truncating
    // and stepping past the truncation is floor and ceil without the library.
    left = static_cast<int64_t>(l);
    left -= static_cast<double>(left) > l;
    right = static_cast<int64_t>(r);
    right += static_cast<double>(right) < r;
    left = std::max<int64_t>(left - reach_, -1);
    right = std::min<int64_t>(right + reach_, surface_.width);
    return true;
}

bool StrokeBand::pieceCovered(const PieceBox& box, int64_t top, int64_t bottom) const {
    int64_t left, right;
    return !columnsNear(box, top, bottom, left, right) || full_.covers(left, top, right, bottom);
}

namespace {
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
}

// Looks at the pixels still clear in the tiles near the strip: where a tile
// has only a few, each is tested against the segment itself. In a dense
// figure most tiles have a hole or two, seldom within w/2 of the stroke.
bool StrokeBand::stripClear(const PieceBox& box, int64_t top, int64_t bottom) const {
    if (!box.exact) return false;
    int64_t left, right;
    if (!columnsNear(box, top, bottom, left, right)) return true;
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, surface_.width - 1);
    const int ty = static_cast<int>(top >> 3);
    const uint64_t rows = (~uint64_t(0) << (8 * (top & 7))) & (~uint64_t(0) >> (8 * (7 - (bottom & 7))));
    const uint64_t* tiles = mask_.tiles() + static_cast<std::size_t>(ty) * mask_.tilesPerRow();
    const int tx0 = static_cast<int>(left >> 3), tx1 = static_cast<int>(right >> 3);
    for (int tx = tx0; tx <= tx1; ++tx) {
        // The rows are on the surface, and so are the columns up to `right`.
        uint64_t near = rows;
        if (tx == tx0) near &= kEveryByte * ((0xFFu << (left & 7)) & 0xFFu);
        if (tx == tx1) near &= kEveryByte * (0xFFu >> (7 - (right & 7)));
        uint64_t holes = ~tiles[tx] & near;
        if (!holes) continue;
        if (std::popcount(holes) > kMaxHoles) return false;
        for (; holes; holes &= holes - 1) {
            const int bit = std::countr_zero(holes);
            if (box.mayLight(int64_t(tx) * 8 + (bit & 7), int64_t(ty) * 8 + (bit >> 3))) return false;
        }
    }
    return true;
}

PixelRect StrokeBand::finish(int ordinal) {
    applyPending();
    if (ordinal < kRecordedBatches) {
        // Both lists are in increasing order, and so is their merge.
        // The record keeps two lists and writes the one not read this time,
        // so each only ever grows to the most it held.
        Record& record = records_[ordinal];
        std::vector<PieceKey>& next = record.lists[1 - record.current];
        const std::size_t needed = addedFirst_.size() + addedLater_.size();
        if (next.capacity() < needed) next.reserve(std::max(4 * needed, kFirstRoom));
        next.resize(needed);
        std::merge(addedFirst_.begin(), addedFirst_.end(), addedLater_.begin(), addedLater_.end(), next.begin());
        record.current = 1 - record.current;
        record.valid = cull_;
        // Testing a strip costs about as much as drawing a quarter of its
        // rows: it pays where three in four or more turn out clear. Where
        // it did not, every 16th strip is still tested to see whether it
        // would now.
        if (stripsTested_ >= kJudgeStripsFrom) stripsIdle_[ordinal] = stripsClear_ * 4 < stripsTested_ * 3;
    }
    if (ordinal < kRecordedBatches && !cull_ && deduping_) dedupingPaid_.judge(ordinal, repeats_, looked_);
    if (ordinal < kRecordedBatches && !cull_ && asking_) askingPaid_.judge(ordinal, leftOut_, asked_);
    full_.clear();
    updateHidden();
    if (clip_.empty()) return {};
    return mask_.paint(surface_, pixel_, under_, plane_, slot_);
}
