#pragma once
// Collects the strokes of one pen and paints their union in one pass.
//
// Strokes are kept until flush() and then drawn by StrokeBands. Long
// strokes (a figure zoomed in) that cover the surface several times over
// are drawn leaving out what is covered already; a large batch of them is
// split into two bands of rows, the second drawn on a worker thread while
// the caller draws the first. flush() returns when both are painted, so to
// its caller everything happens on its own thread; where the split falls
// follows the time each band took, so that both take about as long. Short
// strokes are drawn whole on one thread, as they come, and only those that
// lie wholly in tiles already full are left out: the finer tests would cost
// about as much as drawing them, and two threads would each build the same
// stamps.
// The pixels never depend on any of this.
#include "Check.h"
#include "DrawingWorker.h"
#include "StrokeBand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class StrokeBatch {
public:
    // The batches begun from now on are numbered from 0 again; each is
    // matched with the batch of the same number in the previous picture.
    void newPicture() { ordinal_ = 0; }

    // With `under` (one word per 8 x 8 tile of the surface, in rows), only
    // pixels whose bit is clear there are painted, and their bits are set.
    // `underFull`, if given, is a table of tiles full in `under`, true until
    // flush(): strokes wholly in them are left out.
    // With rowEnd >= 0, only rows rowBegin .. rowEnd - 1 (rowBegin a
    // multiple of 8) are painted, all on the caller's thread: a caller that
    // runs bands of rows on threads of its own. With `plane`, the pixels
    // are marked there with `slot` rather than written (see
    // CoverageMask::paint()).
    void begin(const PixelView& surface, int width, uint32_t pixel, uint64_t* under = nullptr,
               const FullTileTable* underFull = nullptr, int rowBegin = 0, int rowEnd = -1, PenPlane* plane = nullptr,
               uint8_t slot = PenPlane::kWritten);
    // Inline, as it runs for every line drawn.
    void add(int x0, int y0, int x1, int y1) {
        VEXA_CHECK(active_);
        const uint32_t index = count_;
        if (count_ < UINT32_MAX) ++count_;
        // Most strokes of a dense figure lie in tiles already full; those in
        // the full middle of the figure are left out here, before anything
        // else is worked out for them.
        if (direct_ && bands_[0].hides(x0, y0, x1, y1)) {
            if ((index & (kLengthSampleEvery - 1)) == 0) sampleLength(x0, y0, x1, y1);
            ++hiddenCount_;
            return;
        }
        // A stroke whose box, widened by its pen, misses the surface lights nothing.
        if (std::max(x0, x1) < -reach_ || std::min(x0, x1) > surface_.width + reach_ || std::max(y0, y1) < -reach_
            || std::min(y0, y1) > surface_.height + reach_)
            return;
        if ((index & (kLengthSampleEvery - 1)) == 0) sampleLength(x0, y0, x1, y1);
        if (direct_) {
            bands_[0].drawWhole(x0, y0, x1, y1, index);
            return;
        }
        keep({x0, y0, x1, y1, index});
    }
    // Paints everything added since begin() and returns the touched area.
    PixelRect flush();
    bool active() const { return active_; }
    // Whether the last batch was drawn whole on one thread, as its strokes came.
    bool drewWhole() const { return direct_; }

    // The longer sides of a sample of the last batch's strokes, summed, and
    // how many were sampled.
    int64_t sampledLength() const { return sampledLength_; }
    uint32_t samples() const { return samples_; }

    // What the last flush() did, both bands together.
    StrokeBand::Stats stats() const { return stats_; }

private:
    // Inline, as it runs for every stroke of a batch drawn later, on the
    // caller's thread before the bands start: called, it made a step of a
    // 14-cube enlarged 2.25 times (Z pressed twice) take 6.8 ms, not 5.7.
    void keep(const StrokeBand::Stroke& stroke) {
        kept_.push_back(stroke);
        if (kept_.size() == kDecideAt || kept_.size() == kMaxKept) keptReached();
    }
    // keep() has just reached kDecideAt or kMaxKept strokes.
    void keptReached();
    // A stroke's longer side, at most the surface's width and height together.
    int64_t longerSide(int x0, int y0, int x1, int y1) const {
        const int64_t dx = std::abs(int64_t(x1) - x0), dy = std::abs(int64_t(y1) - y0);
        return std::min<int64_t>(std::max(dx, dy), int64_t(surface_.width) + surface_.height);
    }
    void sampleLength(int x0, int y0, int x1, int y1) {
        sampledLength_ += longerSide(x0, y0, x1, y1);
        ++samples_;
    }
    // Where this batch's size, split and length are remembered.
    std::size_t remembered() const { return static_cast<std::size_t>(std::min(ordinal_, kSplits - 1)); }
    void drawKept();
    void startBands();

    // Kept strokes are drawn when this many wait, so memory stays bounded
    // whatever a caller adds.
    static constexpr std::size_t kMaxKept = std::size_t(1) << 18;
    // How the batch is drawn is decided once this many strokes are kept (or
    // at flush()); a batch drawn whole on one thread is then drawn as its
    // strokes come, while they are still in the cache. Few, so that the
    // many small batches of a picture painted in many colours are not each
    // copied aside first; how many strokes the batch will have is taken
    // from the batch of its number in the previous picture.
    static constexpr std::size_t kDecideAt = 64;
    // Strokes this long (their longer side, on average) are long ones.
    static constexpr int64_t kLongFrom = 100;
    // Batches with less length of long strokes in all, or shorter surfaces,
    // are not worth a second thread. A million rows take some 5 ms on one
    // thread; a 10-cube enlarged 5 to 8 times (Z pressed 4 or 5 times),
    // below the 4 million this was, went from about 7 ms a step to 5.
    static constexpr double kSplitFrom = 1e6;
    static constexpr int kSplitHeightFrom = 256;
    // Batches whose size and split are remembered: as many as a picture
    // coloured by axis paints (one per axis in each of 8 depth layers, for
    // the cube and for the axes).
    static constexpr int kSplits = 256;
    // Strokes are left out only where they would cover the surface this
    // many times over.
    static constexpr double kCullFrom = 4;
    // The same for a batch painted under what is there: measured on a
    // 14-cube coloured by axis (8 x 14 batches), leaving out from a quarter
    // of the surface on took the pictures enlarged 5 to 11 times (Z pressed
    // 4 to 6 times) from 150 ms to about 40, and cost nothing at the other
    // sizes; from half on, those enlarged 11 times still took 60 ms.
    static constexpr double kCullUnderFrom = 0.25;
    // One stroke in this many (a power of two) that touch the surface is
    // measured over the whole batch, for the next picture's batch of the
    // same number: the first kDecideAt strokes alone are no fair sample. A
    // cube's edges come axis by axis, and a 14-cube enlarged 11 times
    // (Z pressed 6 times) whose first axis pointed nearly at the viewer was
    // taken for short strokes and drawn whole: 40 to 55 ms a picture, not 15.
    static constexpr uint32_t kLengthSampleEvery = 64;

    PixelView surface_{};
    int width_ = 1;
    int reach_ = 1;
    int rowBegin_ = 0, rowEnd_ = 0;  // the rows painted
    bool mayDivide_ = true;          // the rows may be split between two threads
    uint32_t pixel_ = 0;
    uint64_t* under_ = nullptr;
    const FullTileTable* underFull_ = nullptr;
    PenPlane* plane_ = nullptr;
    uint8_t slot_ = PenPlane::kWritten;
    bool active_ = false;
    bool started_ = false;  // the bands have begun
    bool split_ = false;    // two bands of rows this time
    bool direct_ = false;   // drawn as added: one band that leaves nothing out
    int ordinal_ = 0;
    uint32_t count_ = 0;                          // strokes added since begin()
    uint32_t hiddenCount_ = 0;                    // of those, left out by add() as hidden
    std::array<uint32_t, kSplits> lastCounts_{};  // strokes kept by each batch last time
    int64_t sampledLength_ = 0;                   // longer sides of the strokes sampled since begin()
    uint32_t samples_ = 0;
    std::array<int64_t, kSplits> lastLengths_{};  // each batch's mean sampled length last time
    std::vector<StrokeBand::Stroke> kept_;
    StrokeBand bands_[2];
    std::array<int, kSplits> splitRows_{};  // 0: not yet chosen
    std::unique_ptr<DrawingWorker> worker_;
    double bandSeconds_[2] = {};
    StrokeBand::Stats stats_;
};
