#pragma once
// The lines drawn while painting under what is there, in several pens.
//
// Painting under, each pixel takes the colour of the first line to light
// it, so the pens must be painted in the order they came. Short lines the
// caller paints as they come, one pen's batch at a time, against the run's
// record of what is painted under. Long ones (a figure enlarged) are kept
// and then painted as two bands of rows, the second on a worker thread: a
// band can go through all the pens on its own, as it keeps its own record
// of what is painted under in its rows, and the bands never share a tile
// row, so the pixels are those of painting every pen whole, one after
// another. A picture coloured by axis paints over a hundred pens: handing
// each pen to a second thread would cost more than it saves, handing the
// whole run costs once. paint() returns when both bands are painted: to its
// caller everything happens on its own thread.
#include "CoverageMask.h"
#include "DrawingWorker.h"
#include "FullTileTable.h"
#include "PenPlane.h"
#include "PixelView.h"
#include "StrokeBatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class PaintUnderRun {
public:
    // Nothing is painted under yet on `surface` (which paint() is given from
    // now on). Must come after paint(), with nothing pending.
    void begin(const PixelView& surface);
    // The pictures painted from now on are numbered from 0 again, for the
    // records of what each run and batch did last time.
    void newPicture();
    // The lines added from now on are painted `width` wide in `pixel`.
    void setPen(int width, uint32_t pixel);
    // Whether the lines are kept for two bands; else the caller paints them
    // as they come, a pen at a time, in a StrokeBatch begun by beginBatch(),
    // and tells painted() what it did.
    bool banded() const { return banded_; }
    // Begins `batch` for the lines of a pen `width` wide in `pixel`: under
    // what the run has painted on `surface` (laid out again, as in paint(),
    // if it is laid out otherwise than before), its pixels marked in the
    // run's plane for settle() to write.
    void beginBatch(StrokeBatch& batch, const PixelView& surface, int width, uint32_t pixel);
    void painted(const StrokeBatch& batch, const PixelRect& rect);
    // When banded(), keeps a line for each band whose rows it may reach.
    // Returns true once so many lines wait that they should be painted now,
    // so that memory stays bounded whatever a caller draws.
    bool add(int x0, int y0, int x1, int y1) {
        length_ += std::max(std::abs(int64_t(x1) - x0), std::abs(int64_t(y1) - y0));
        ++lines_;
        std::vector<Line>& first = bands_[0].lines;
        std::vector<Line>& second = bands_[1].lines;
        // Lines above or below the surface go to the band at that edge, where
        // they are soon left out: should the surface grow before they are
        // painted (see layOutAgain()), they are still there.
        if (bands_[1].rowBegin >= bands_[1].rowEnd) {
            first.push_back({x0, y0, x1, y1});
            return first.size() >= kMaxLines;
        }
        const int split = bands_[1].rowBegin;
        if (int64_t(std::min(y0, y1)) - reach_ < split) first.push_back({x0, y0, x1, y1});
        if (int64_t(std::max(y0, y1)) + reach_ >= split) second.push_back({x0, y0, x1, y1});
        return std::max(first.size(), second.size()) >= kMaxLines;
    }
    // Whether lines are kept and not yet painted.
    bool pending() const { return !bands_[0].lines.empty() || !bands_[1].lines.empty(); }
    // Paints the lines kept since the last paint() onto `surface` (laid out
    // as the one begin() was given, or else everything painted before counts
    // as not painted) and returns the area painted; the pen stays.
    PixelRect paint(const PixelView& surface);
    // Writes onto `surface` the pixels painted so far that are only marked
    // in the plane. Until then the area painted has been reported but not
    // written: a caller settles the run before anything else is drawn or
    // the surface is shown.
    void settle(const PixelView& surface);

private:
    struct Line {
        int32_t x0, y0, x1, y1;
    };
    struct Pen {
        int width;
        uint32_t pixel;
        uint8_t slot;          // its colour's in the plane
        std::size_t first[2];  // its first line in each band
    };
    // One band's lines, batch and record of what is painted under in its rows.
    struct Band {
        int rowBegin = 0, rowEnd = 0;
        std::vector<Line> lines;  // those that may reach its rows
        StrokeBatch batch;
        CoverageMask painted;
        // Which tiles of `painted` were full when last looked at: a line
        // wholly in them is left out. `painted` only grows during a run, so
        // the table stays true; it is made again once batches drawn whole
        // (the only ones that look at it) have been given
        // kPaintedTableEvery lines since.
        FullTileTable paintedFull;
        int64_t paintedSinceTable = 0;
        PixelRect drawn{};    // painted since paint() last returned it
        bool marked = false;  // pixels are marked in the plane and not yet written
        double seconds = 0;
        // Notes what `batch` has just painted there.
        void note(const StrokeBatch& batch, const PixelRect& rect);
    };
    // add() asks for the lines to be painted once this many wait.
    static constexpr std::size_t kMaxLines = std::size_t(1) << 18;
    // A run is kept and painted in two bands where the lines of the run of
    // its number in the last picture were this long, their longer sides on
    // average; shorter ones cost about as much to keep as to paint. Measured
    // with a 14-, 12- and 10-cube coloured by axis: at 52, 56 and 69 painting
    // them as they came was as quick or quicker, at 79 as quick, at 83 and
    // above the bands were quicker (at 118, 10 ms a picture against 12).
    static constexpr int64_t kBandsFrom = 80;
    // Surfaces lower than this are one band.
    static constexpr int kTwoBandsFrom = 256;
    // Bands with fewer lines in all are painted on the caller's thread alone.
    static constexpr std::size_t kTwoThreadsFrom = 4096;
    // On a 14-cube coloured by axis 4096, 8192 and 16384 took about as long.
    static constexpr int64_t kPaintedTableEvery = 8192;
    // Runs within a picture whose split and length are remembered: a
    // picture coloured by axis paints the figure and then its axes.
    static constexpr int kRuns = 4;

    // Band 0 takes rows 0 .. rows - 1, band 1 the rest; nothing is painted under.
    void layOut(const PixelView& surface, int rows);
    // One band on `surface`, which holds all the lines kept, nothing painted under.
    void layOutAgain(const PixelView& surface);
    // Lays the run out again if `surface` is laid out otherwise than the
    // one begin() was given.
    void fit(const PixelView& surface);
    void paintBand(int b, const PixelView& surface);
    // Writes the pixels band b has marked in the plane.
    void settleBand(int b, const PixelView& surface);
    std::size_t remembered() const { return static_cast<std::size_t>(std::clamp(run_, 1, kRuns) - 1); }

    PixelView surface_{};
    std::vector<Pen> pens_;
    int reach_ = 1;        // the pen's: no pixel a line lights lies farther than this beyond its box
    bool banded_ = false;  // the lines are kept for the bands
    std::array<Band, 2> bands_;
    // Laid out as the bands' masks; the colours are the run's.
    PenPlane plane_;
    int run_ = 0;                           // runs begun in this picture
    std::array<int, kRuns> splits_{};       // for each run, the first row of the second band; 0: not yet chosen
    std::array<int64_t, kRuns> lengths_{};  // for each run, the mean longer side of its lines last time
    int64_t length_ = 0, lines_ = 0;        // longer sides of the lines added in this run, and how many
    std::unique_ptr<DrawingWorker> worker_;
};
