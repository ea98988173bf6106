#pragma once
// The strokes of one pen drawn into a band of rows of a surface: their union
// is collected in a CoverageMask and painted in one pass.
//
// Every stroke has the same colour, so painting the union is the same as
// painting the strokes one after another, in any order. The band uses that
// freedom to leave out work that cannot change a pixel, which is most of it
// where a figure covers the same pixels many times over:
// - a long stroke is drawn in pieces of rows (a short one is one piece);
// - first drawn are the pieces that did much of the drawing the last time
//   (a turning figure needs much the same ones from one picture to the
//   next), or, with nothing to go by, every 16th stroke;
// - then a FullTileTable of the mask is made (and made again every so
//   often), and each other piece whose box lies wholly in full tiles is
//   left out;
// - of the pieces left, the middle rows (away from the stroke's ends) are
//   drawn eight at a time where the processor can (RowStrip), all of them:
//   that costs less than the test below;
// - of the other rows, each tile row is left out where the tiles near the
//   stroke have only a few clear pixels and each of those lies farther than
//   w/2 from the segment: in a dense figure most tiles have a hole or two,
//   seldom under the stroke. Where few strips turned out clear last time,
//   only every 16th is tested, as the test then costs more than it saves.
// The order changes how long a picture takes, never its pixels.
#include "CoverageMask.h"
#include "FullTileTable.h"
#include "PixelView.h"
#include "RowStrip.h"
#include "StrokeStampCache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A batch's two bands are drawn on two threads side by side in one array:
// each starts on a cache line of its own, so that one band's counters,
// written for every piece, never share a line with the other's.
class alignas(64) StrokeBand {
public:
    struct Stroke {
        int32_t x0, y0, x1, y1;
        uint32_t index;  // the order it was added to its batch in
    };
    // What the band did since begin().
    struct Stats {
        uint32_t kept = 0;         // strokes given to draw()
        uint32_t firstPieces = 0;  // pieces drawn first
        uint32_t skipped = 0;      // pieces left out
        uint32_t tables = 0;       // FullTileTables made
        uint64_t rows = 0;         // rows of long strokes drawn
        uint64_t stampTiles = 0;   // tiles of stamps ORed in
    };

    // Starts a batch on rows rowBegin .. rowEnd - 1 of `surface` (rowBegin a
    // multiple of 8). `ordinal` names the batch within its picture: the
    // record of what the batch with that number did last time decides what
    // is drawn first. Without `cull` every stroke is simply drawn, which is
    // quicker where strokes seldom cover each other.
    // With `under`, finish() paints only pixels clear there (see
    // CoverageMask::paint()); `underFull`, if given, tells tiles full there
    // and must stay true until finish(). With `plane`, finish() marks the
    // pixels there with `slot` (see CoverageMask::paint()).
    void begin(const PixelView& surface, int width, uint32_t pixel, int rowBegin, int rowEnd, int ordinal, bool cull,
               uint64_t* under = nullptr, const FullTileTable* underFull = nullptr, PenPlane* plane = nullptr,
               uint8_t slot = PenPlane::kWritten);
    void draw(const Stroke* strokes, std::size_t count);
    // Whether a stroke from (x0, y0) to (x1, y1) lies wholly in tiles that
    // drawWhole() would find full at once, from the middle rectangle of the
    // band's table or of the painted-under one, whichever is larger.
    // StrokeBatch leaves such strokes out before calling drawWhole(), and
    // tells noteHidden() how many it left out, which drawWhole() would have
    // counted.
    bool hides(int x0, int y0, int x1, int y1) const {
        // Unsigned: a coordinate left of or above the rectangle wraps to a
        // large number, and an empty rectangle holds nothing.
        const auto inside = [](int v, uint32_t from, uint32_t size) { return uint32_t(v) - from < size; };
        // Mostly empty for figures too small to have a full middle.
        if (!hidden_.width) return false;
        return inside(x0, hidden_.left, hidden_.width) & inside(x1, hidden_.left, hidden_.width)
               & inside(y0, hidden_.top, hidden_.height) & inside(y1, hidden_.top, hidden_.height);
    }
    void noteHidden(uint32_t count) {
        stats_.kept += count;
        stats_.skipped += count;
        asked_ += count;
        leftOut_ += count;
    }
    // Draws one stroke whole at once; for a band without `cull`. A stroke
    // whose box, widened by the pen, lies wholly in tiles full at the last
    // FullTileTable of the mask, or in tiles full in `underFull`, is left
    // out: at the starting size a 14-cube covers its middle some 70 times
    // over, and nine strokes in ten are. A stroke whose stamp is built and
    // lies inside the band is queued at once; anything else goes the
    // general way. Inline, with what it calls for every stroke: at the
    // starting size it runs for every edge of the figure, and calls and
    // the registers they save were much of its cost.
    void drawWhole(int x0, int y0, int x1, int y1, uint32_t index) {
        ++stats_.kept;
        if (asking_) {
            ++asked_;
            const int64_t left = std::min(x0, x1) - int64_t(reach_), top = std::min(y0, y1) - int64_t(reach_);
            const int64_t right = std::max(x0, x1) + int64_t(reach_), bottom = std::max(y0, y1) + int64_t(reach_);
            // Painting under, most strokes lie under what nearer pens painted.
            if ((underFull_ && underFull_->covers(left, top, right, bottom))
                || full_.covers(left, top, right, bottom)) {
                ++stats_.skipped;
                ++leftOut_;
                return;
            }
        }
        if (deduping_ && (++looked_, seenBefore(x0, y0, x1, y1))) {
            ++stats_.skipped;
            ++repeats_;
            return;
        }
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        const StrokeStampCache::Stamp* stamp =
            StrokeStampCache::fits(dx, dy, width_) ? stamps_.lookup(int(dx), int(dy), width_, x0 & 7, y0 & 7) : nullptr;
        const int bx = x0 >> 3, by = y0 >> 3;
        if (!stamp || bx + stamp->minTx < 0 || bx + stamp->maxTx >= mask_.tilesPerRow()
            || by + stamp->minTy < tileRowBegin_ || by + stamp->maxTy >= tileRowEnd_) {
            draw(Stroke{x0, y0, x1, y1, index}, nullptr, nullptr);
            return;
        }
        const uint32_t first = stamp->first, count = stamp->padded;
        __builtin_prefetch(stamps_.bits() + first);
        __builtin_prefetch(stamps_.bits() + first + count - 1);
        __builtin_prefetch(stamps_.offsets() + first);
        applyPendingWhole();
        pending_ = {mask_.tiles() + static_cast<ptrdiff_t>(by) * mask_.tilesPerRow() + bx, first, count, 0};
        mask_.touch(bx + stamp->minTx, by + stamp->minTy, bx + stamp->maxTx, by + stamp->maxTy);
        work_ += count;
        if (work_ >= directCost_ && asking_) tableDue();
    }
    // Keeps the record for `ordinal`, paints the union into the band and
    // returns the painted area.
    PixelRect finish(int ordinal);
    const Stats& stats() const { return stats_; }

private:
    // Whether the same stroke was drawn (or left out as covered) shortly
    // before in this batch; remembers it otherwise. A figure shrunk to a few
    // pixels draws each of its few distinct strokes thousands of times.
    bool seenBefore(int x0, int y0, int x1, int y1) {
        const uint64_t key = uint64_t(uint16_t(x0)) | uint64_t(uint16_t(y0)) << 16 | uint64_t(uint16_t(x1)) << 32
                             | uint64_t(uint16_t(y1)) << 48;
        // The key keeps 16 bits of each end: only ends that fit are compared.
        // A slot holds key + 1, so the one key whose successor is 0, a free
        // slot, is never remembered.
        const auto fits = [](int v) { return uint32_t(v) + 32768u <= 65535u; };  // unsigned: wraps, never overflows
        if (!fits(x0) || !fits(y0) || !fits(x1) || !fits(y1) || key == ~uint64_t(0)) return false;
        uint64_t& slot = seen_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSeenBits))];
        if (slot == key + 1) return true;
        slot = key + 1;  // 0 is a free slot
        return false;
    }

    // A stamp waiting to be ORed into the mask. Strokes are applied one
    // stroke late so that the next stroke's stamp loads while this one is written.
    struct PendingStamp {
        uint64_t* base = nullptr;  // the start pixel's tile
        uint32_t first = 0, count = 0;
        uint64_t key = 0;
    };
    // A piece: stroke index in the high half, piece number in the low one.
    using PieceKey = uint64_t;
    static PieceKey pieceKey(uint32_t index, uint32_t piece) { return PieceKey(index) << 32 | piece; }
    // Which pieces of a batch added pixels, in increasing order.
    struct Record {
        bool valid = false;
        int current = 0;
        std::vector<PieceKey> lists[2];
        const std::vector<PieceKey>& pieces() const { return lists[current]; }
    };
    // Where a pass stands in the sorted list of pieces drawn first.
    struct FirstCursor {
        const PieceKey* at;
        const PieceKey* end;
        // Whether `key` is in the list; keys must be asked in increasing order.
        bool has(PieceKey key) {
            while (at != end && *at < key)
                ++at;
            return at != end && *at == key;
        }
        // Whether any piece of stroke `index` is in the list.
        bool hasStroke(uint32_t index) {
            has(pieceKey(index, 0));
            return at != end && (*at >> 32) == index;
        }
    };

    // Draws stroke `s`: only the pieces in `only` when it is given, else
    // every piece not in `skip` that can still add pixels.
    void draw(const Stroke& s, FirstCursor* only, FirstCursor* skip);
    void drawThin(const Stroke& s);
    void drawWide(const Stroke& s, FirstCursor* only, FirstCursor* skip);
    bool boxCovered(const Stroke& s) const;
    // What pieceCovered() needs of a stroke, worked out once.
    struct PieceBox {
        PieceBox(const Stroke& s, int reach, int width);
        bool mayLight(int64_t px, int64_t py) const;
        double x0, y0, slope;  // slope: dx / dy
        double yMin, yMax, xMin, xMax;
        double reach;
        double x1, y1, dx, dy, length2, radius2;
        bool exact;  // mayLight() can be trusted
    };
    // Columns that rows top .. bottom of the stroke can reach; false when none.
    bool columnsNear(const PieceBox& box, int64_t top, int64_t bottom, int64_t& left, int64_t& right) const;
    // Whether the piece's rows top .. bottom lie wholly in tiles full at the
    // last FullTileTable.
    bool pieceCovered(const PieceBox& box, int64_t top, int64_t bottom) const;
    // Whether every pixel that rows top .. bottom (in one tile row) of the
    // stroke would light is set already.
    bool stripClear(const PieceBox& box, int64_t top, int64_t bottom) const;
    void addClippedStamp(const StrokeStampCache::Stamp& stamp, const Stroke& s);
    void applyPending();
    // applyPending() for a band that leaves nothing out: no record to keep.
    void applyPendingWhole() {
        if (!pending_.count) return;
        const uint64_t* bits = stamps_.bits() + pending_.first;
        const int32_t* offsets = stamps_.offsets() + pending_.first;
        for (uint32_t k = 0; k < pending_.count; k += StrokeStampCache::kGroup)
            for (int j = 0; j < StrokeStampCache::kGroup; ++j)
                pending_.base[offsets[k + j]] |= bits[k + j];
        pending_.count = 0;
    }
    void spendWork(int64_t amount);
    // Drawing whole: makes full_ again if enough was drawn since it was
    // last made, else works out when that will be.
    void tableDue();
    // Drawing whole, full_ is made again once the stamp tiles ORed in since
    // it was made reach this many per tile of the mask's touched area (what
    // making it costs), plus kDirectTableFrom. Measured on a 14-cube at its
    // starting size, 2, 4 and 8 per tile took about as long.
    static constexpr int64_t kDirectTableEvery = 4;
    static constexpr int64_t kDirectTableFrom = 4096;
    // Where fewer than one stroke in this many lay in full tiles (a figure
    // so small that nearly every tile is at its edge, or so sparse that few
    // fill), looking them up costs more than it saves: the batch of that
    // number in the next picture does not, nor makes tables, and every
    // kRetryEvery-th picture looks again. A 14-cube shrunk 8 times (X
    // pressed 8 times) left out 22 % and took longer than drawing all.
    static constexpr uint32_t kPaysFrom = 4;
    static constexpr uint32_t kRetryEvery = 16;
    void buildTable();
    // Sets hidden_ from the tables as they are now.
    void updateHidden();
    // Records a piece for the next picture when `fresh` of its `all` rows
    // (or tiles) got new pixels, if that is a fair share: one that only
    // fills gaps between others goes later, where it is left out if they
    // cover it.
    void noteAdded(PieceKey key, int fresh, int all) {
        if (!cull_ || fresh * 4 < all || !fresh) return;
        std::vector<PieceKey>& list = firstPass_ ? addedFirst_ : addedLater_;
        if (list.size() >= kMaxRecorded) return;
        // Generous steps, so that a list soon stops growing as a figure turns.
        if (list.size() == list.capacity()) list.reserve(4 * list.size());
        list.push_back(key);
    }

    // Pieces recorded as having added pixels, at most.
    static constexpr std::size_t kMaxRecorded = std::size_t(1) << 20;
    static constexpr int kRecordedBatches = 32;

    // Whether a way of leaving strokes out paid, for the batch of each
    // number, the last time it was tried there.
    class PaysRecord {
    public:
        // Whether the batch numbered `ordinal` (< kRecordedBatches) tries it
        // this picture: where it did not pay, only every kRetryEvery-th.
        bool tries(int ordinal) {
            Entry& entry = entries_[static_cast<std::size_t>(ordinal)];
            return !entry.idle || ++entry.pictures % kRetryEvery == 0;
        }
        // Notes that it left out `saved` of `looked` strokes: it paid if at
        // least one in kPaysFrom.
        void judge(int ordinal, uint64_t saved, uint64_t looked) {
            entries_[static_cast<std::size_t>(ordinal)] = {saved * kPaysFrom < looked, 0};
        }

    private:
        struct Entry {
            bool idle = false;     // it did not pay
            uint8_t pictures = 0;  // pictures since it was last tried
        };
        std::array<Entry, kRecordedBatches> entries_{};
    };

    static constexpr std::size_t kFirstRoom = std::size_t(1) << 16;
    static constexpr uint32_t kSampleEvery = 16;
    // A long stroke is looked at in pieces of about this many pixels along
    // it. With the middle rows drawn eight at a time, what each piece costs
    // besides its rows came to count most: on a 14-cube enlarged 11 times
    // (Z pressed 6 times) pieces of 128 took a step from some 200 million
    // instructions to 150 million, against 32; 64 and 256 did about as well.
    static constexpr int64_t kPiece = 128;
    // Pieces looked up together first, before one by one.
    static constexpr int64_t kGroupPieces = 8;
    // A tile with more clear pixels than this near a piece is taken to hold
    // some of its pixels, without testing each.
    static constexpr int kMaxHoles = 8;
    // Strips tested before a batch's record of whether testing pays changes.
    static constexpr uint32_t kJudgeStripsFrom = 64;
    // Where testing did not pay, every this many strips is still tested.
    static constexpr uint32_t kTestStripEvery = 16;

    PixelView surface_{};
    PixelRect clip_{};  // the band
    int tileRowBegin_ = 0, tileRowEnd_ = 0;
    int width_ = 1;
    int reach_ = 1;  // no lit pixel lies farther than this beyond a stroke's box
    uint32_t pixel_ = 0;
    uint64_t* under_ = nullptr;
    const FullTileTable* underFull_ = nullptr;
    PenPlane* plane_ = nullptr;
    uint8_t slot_ = PenPlane::kWritten;
    bool cull_ = true;
    // This batch's pieces that added pixels, drawn first and later; merged
    // into records_ by finish().
    std::vector<PieceKey> addedFirst_, addedLater_;
    bool firstPass_ = false;
    std::array<Record, kRecordedBatches> records_;
    // For each batch, whether testing strips did not pay the last time; the
    // strips of this batch tested so far, and how many of them were clear.
    std::array<bool, kRecordedBatches> stripsIdle_{};
    bool testStrips_ = true;
    uint32_t stripsTested_ = 0, stripsClear_ = 0, stripsUntested_ = 0;
    const std::vector<PieceKey>* previous_ = nullptr;  // the last picture's record of this batch, if any
    // The mask, stamps and lists are kept across batches so that steady
    // drawing does not allocate.
    CoverageMask mask_;
    RowStrip strip_;  // a long stroke's middle rows, eight at a time
    StrokeStampCache stamps_;
    FullTileTable full_;
    PendingStamp pending_;
    int64_t work_ = 0;        // rows and tiles drawn since full_ was made
    int64_t tableCost_ = 0;   // work worth making full_ again
    int64_t directCost_ = 0;  // drawing whole: work_ at which tableDue() looks again
    // Drawing whole: whether strokes are looked up in the tables, and how
    // many were and were left out in this batch.
    bool asking_ = true;
    // Where hides() takes a stroke's ends to lie for the stroke, widened by
    // the pen's reach, to lie in the middle rectangle of one of the tables.
    // Empty when the band does not look strokes up.
    struct Hidden {
        uint32_t left = 0, top = 0, width = 0, height = 0;
    } hidden_;
    uint32_t asked_ = 0, leftOut_ = 0;
    // For each batch, whether looking up paid the last time it was tried.
    PaysRecord askingPaid_;
    // Drawing whole: strokes seen in this batch, by a hash of their ends,
    // while that pays (as for asking above), and how many came again.
    static constexpr int kSeenBits = 10;
    std::array<uint64_t, std::size_t(1) << kSeenBits> seen_{};
    bool deduping_ = true;
    uint32_t looked_ = 0, repeats_ = 0;
    PaysRecord dedupingPaid_;
    Stats stats_;
};
