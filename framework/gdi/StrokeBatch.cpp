/*
 * Gathers strokes between begin() and flush() and picks one of three ways to draw them: whole as
 * they arrive, kept and culled in one band, or kept and shared by two bands. The choice is made
 * once per batch in startBands(), from the strokes kept so far and from what the batch of the same
 * number left behind last time. flush() draws what remains, then stores this batch's count, mean
 * length and split row under its number for the next picture. Batches numbered past the last slot
 * share that slot.
 */
#include "StrokeBatch.h"

#include "BandSplit.h"
#include "Check.h"

#include <cstdlib>

void StrokeBatch::begin(const PixelView& surface, int width, uint32_t pixel, uint64_t* under,
                        const FullTileTable* underFull, int rowBegin, int rowEnd, PenPlane* plane, uint8_t slot) {
    under_ = under;
    underFull_ = underFull;
    plane_ = plane;
    slot_ = slot;
    surface_ = surface;
    // With no pixels the size becomes zero, so both row limits below clamp to 0 and the batch has
    // no rows to paint.
    if (!surface_.pixels) surface_.width = surface_.height = 0;
    mayDivide_ = rowEnd < 0;
    rowBegin_ = mayDivide_ ? 0 : std::clamp(rowBegin, 0, surface_.height);
    rowEnd_ = mayDivide_ ? surface_.height : std::clamp(rowEnd, rowBegin_, surface_.height);
    // A band must start on a tile edge because one word of `under` holds 8 rows; an empty band at
    // the very bottom is exempt.
    VEXA_CHECK((rowBegin_ & 7) == 0 || rowBegin_ == surface_.height);
    width_ = std::max(width, 1);
    reach_ = width_ / 2 + 1;
    pixel_ = pixel;
    active_ = true;
    started_ = false;
    split_ = false;
    direct_ = false;
    count_ = 0;
    hiddenCount_ = 0;
    sampledLength_ = 0;
    samples_ = 0;
    kept_.clear();
    bandSeconds_[0] = bandSeconds_[1] = 0;
}

// After a draw, kept_ fills from empty again and passes kDecideAt once more; started_ stops the
// bands from beginning twice in one batch.
void StrokeBatch::keptReached() {
    if (kept_.size() == kDecideAt && !started_) startBands();
    if (kept_.size() == kMaxKept) drawKept();
}

void StrokeBatch::startBands() {
    started_ = true;
    // The strokes' longer sides, on average, from a sample.
    const std::size_t step = std::max<std::size_t>(kept_.size() / 256, 1);
    int64_t length = 0, sampled = 0;
    for (std::size_t i = 0; i < kept_.size(); i += step, ++sampled) {
        const StrokeBand::Stroke& s = kept_[i];
        length += longerSide(s.x0, s.y0, s.x1, s.y1);
    }
    length = sampled ? length / sampled : 0;
    // The strokes kept so far may all be of one kind: the whole batch of
    // this number last time, if longer, is the better guide.
    length = std::max(length, lastLengths_[remembered()]);
    // How many times over the strokes would cover the surface: leaving out
    // what is covered already pays where that is several times.
    // Before the batch is complete, it is taken to be as large as last time.
    const double count = std::max<double>(kept_.size(), lastCounts_[remembered()]);
    const double area = std::max(double(surface_.width) * (rowEnd_ - rowBegin_), 1.0);
    const bool longStrokes = length >= kLongFrom;
    // Painting under what is there, pixels painted before count as covered
    // too (StrokeBand::begin), so leaving out pays from less ink on.
    const double ink = count * double(length + width_) * width_;
    const bool cull = longStrokes && ink >= (under_ ? kCullUnderFrom : kCullFrom) * area;
    split_ = mayDivide_ && longStrokes && count * double(length) >= kSplitFrom && surface_.height >= kSplitHeightFrom;
    if (!split_) {
        bands_[0].begin(surface_, width_, pixel_, rowBegin_, rowEnd_, ordinal_, cull, under_, underFull_, plane_,
                        slot_);
        if (!cull) {
            direct_ = true;
            // The strokes kept while undecided are drawn now with their own indices; from here
            // add() draws directly and kept_ stays empty.
            for (const StrokeBand::Stroke& s : kept_)
                bands_[0].drawWhole(s.x0, s.y0, s.x1, s.y1, s.index);
            kept_.clear();
        }
        return;
    }
    if (!worker_) worker_ = std::make_unique<DrawingWorker>();
    int& rows = splitRows_[remembered()];
    rows = BandSplitRow(rows, surface_.height);
    bands_[0].begin(surface_, width_, pixel_, 0, rows, ordinal_, cull, under_, underFull_, plane_, slot_);
    bands_[1].begin(surface_, width_, pixel_, rows, surface_.height, ordinal_, cull, under_, underFull_, plane_, slot_);
}

void StrokeBatch::drawKept() {
    if (!started_) startBands();
    if (!split_) {
        bands_[0].draw(kept_.data(), kept_.size());
    } else {
        // Both bands read kept_ at the same time, so it must not change until wait() returns.
        // Times are added up, as a large batch comes through here more than once.
        worker_->start([this] {
            const BandClock::time_point start = BandClock::now();
            bands_[1].draw(kept_.data(), kept_.size());
            bandSeconds_[1] += SecondsSince(start);
        });
        const BandClock::time_point start = BandClock::now();
        bands_[0].draw(kept_.data(), kept_.size());
        bandSeconds_[0] += SecondsSince(start);
        worker_->wait();
    }
    kept_.clear();
}

PixelRect StrokeBatch::flush() {
    if (!active_) return {};
    active_ = false;
    if (!started_) startBands();
    PixelRect painted;
    if (!split_) {
        bands_[0].draw(kept_.data(), kept_.size());
        bands_[0].noteHidden(hiddenCount_);
        painted = bands_[0].finish(ordinal_);
        stats_ = bands_[0].stats();
        lastCounts_[remembered()] = stats_.kept;
    } else {
        PixelRect second;
        // The worker writes `second` by reference, so it may be read only after wait().
        worker_->start([this, &second] {
            const BandClock::time_point start = BandClock::now();
            bands_[1].draw(kept_.data(), kept_.size());
            second = bands_[1].finish(ordinal_);
            bandSeconds_[1] += SecondsSince(start);
        });
        const BandClock::time_point start = BandClock::now();
        bands_[0].draw(kept_.data(), kept_.size());
        painted = bands_[0].finish(ordinal_);
        bandSeconds_[0] += SecondsSince(start);
        worker_->wait();
        painted.unite(second);
        stats_ = bands_[0].stats();
        const StrokeBand::Stats& other = bands_[1].stats();
        // Both bands were handed the same strokes, so the counts overlap: 900 and 700 give 900,
        // not 1600.
        stats_.kept = std::max(stats_.kept, other.kept);
        lastCounts_[remembered()] = stats_.kept;
        stats_.firstPieces += other.firstPieces;
        stats_.skipped += other.skipped;
        stats_.tables += other.tables;
        stats_.rows += other.rows;
        stats_.stampTiles += other.stampTiles;
        int& rows = splitRows_[remembered()];
        rows = BalancedSplitRow(rows, bandSeconds_[0], bandSeconds_[1], surface_.height);
    }
    // This must come before ++ordinal_, which moves remembered() to the next batch's slot.
    lastLengths_[remembered()] = samples_ ? sampledLength_ / samples_ : 0;
    kept_.clear();
    ++ordinal_;
    return painted;
}
