#include "PaintUnderRun.h"

#include "BandSplit.h"

void PaintUnderRun::begin(const PixelView& surface) {
    ++run_;
    length_ = lines_ = 0;
    const int height = surface.pixels ? surface.height : 0;
    banded_ = height >= kTwoBandsFrom && lengths_[remembered()] >= kBandsFrom;
    int rows = height;
    if (banded_) {
        int& split = splits_[remembered()];
        split = BandSplitRow(split, height);
        rows = split;
    }
    layOut(surface, rows);
    // The run names its own colours. The last run's pen, if kept, has no
    // lines left, and its slot may now name another colour.
    pens_.clear();
    plane_.forgetColours();
}

void PaintUnderRun::newPicture() {
    run_ = 0;
    for (Band& band : bands_)
        band.batch.newPicture();
}

void PaintUnderRun::setPen(int width, uint32_t pixel) {
    if (!pens_.empty() && pens_.back().first[0] == bands_[0].lines.size()
        && pens_.back().first[1] == bands_[1].lines.size()) {
        pens_.pop_back();
    }
    pens_.push_back({width, pixel, plane_.slot(pixel), {bands_[0].lines.size(), bands_[1].lines.size()}});
    reach_ = width / 2 + 1;
}

void PaintUnderRun::layOut(const PixelView& surface, int rows) {
    surface_ = surface;
    const int height = surface.pixels ? surface.height : 0;
    bands_[0].rowBegin = 0;
    bands_[0].rowEnd = rows;
    bands_[1].rowBegin = rows;
    bands_[1].rowEnd = height;
    for (Band& band : bands_) {
        band.painted.reset(surface.width, height);
        band.paintedFull.setArea({0, band.rowBegin, surface.width, band.rowEnd}, band.painted.tilesPerRow());
        band.paintedSinceTable = 0;
        // Nothing marked is left to write: a run begins after the last one
        // was settled, and a surface laid out otherwise (layOutAgain()) has
        // been erased (see PixelBuffer), which takes the pixels marked and
        // not yet written with those written.
        band.marked = false;
    }
    plane_.reset(bands_[0].painted.tilesPerRow(), bands_[0].painted.tileRows());
}

void PaintUnderRun::layOutAgain(const PixelView& surface) {
    // Each pen's lines of both bands go to the one band that is left; a line
    // that was in both is painted twice in its pen, which changes nothing.
    std::vector<Line>& all = bands_[0].lines;
    const std::vector<Line>& second = bands_[1].lines;
    std::vector<Line> merged;
    merged.reserve(all.size() + second.size());
    for (std::size_t p = 0; p < pens_.size(); ++p) {
        const bool last = p + 1 == pens_.size();
        const std::size_t from = merged.size();
        merged.insert(merged.end(), all.begin() + static_cast<ptrdiff_t>(pens_[p].first[0]),
                      last ? all.end() : all.begin() + static_cast<ptrdiff_t>(pens_[p + 1].first[0]));
        merged.insert(merged.end(), second.begin() + static_cast<ptrdiff_t>(pens_[p].first[1]),
                      last ? second.end() : second.begin() + static_cast<ptrdiff_t>(pens_[p + 1].first[1]));
        pens_[p].first[0] = from;
    }
    for (Pen& pen : pens_)
        pen.first[1] = 0;
    all.swap(merged);
    bands_[1].lines.clear();
    layOut(surface, surface.pixels ? surface.height : 0);
}

void PaintUnderRun::Band::note(const StrokeBatch& batch, const PixelRect& rect) {
    if (rect.empty()) return;
    painted.touch(rect.left >> 3, rect.top >> 3, (rect.right - 1) >> 3, (rect.bottom - 1) >> 3);
    // Only batches drawn whole look at the table.
    if (batch.drewWhole()) paintedSinceTable += batch.stats().kept;
    if (paintedSinceTable >= kPaintedTableEvery) {
        paintedFull.build(painted);
        paintedSinceTable = 0;
    }
    drawn.unite(rect);
    marked = true;
}

void PaintUnderRun::painted(const StrokeBatch& batch, const PixelRect& rect) {
    bands_[0].note(batch, rect);
    bands_[0].drawn = {};
    length_ += batch.sampledLength();
    lines_ += batch.samples();
    lengths_[remembered()] = lines_ ? length_ / lines_ : 0;
}

void PaintUnderRun::beginBatch(StrokeBatch& batch, const PixelView& surface, int width, uint32_t pixel) {
    fit(surface);
    Band& band = bands_[0];
    batch.begin(surface, width, pixel, band.painted.tiles(), &band.paintedFull, 0, -1, &plane_, plane_.slot(pixel));
}

void PaintUnderRun::fit(const PixelView& surface) {
    if (surface.pixels != surface_.pixels || surface.width != surface_.width || surface.height != surface_.height)
        layOutAgain(surface);
}

void PaintUnderRun::paintBand(int b, const PixelView& surface) {
    const BandClock::time_point start = BandClock::now();
    Band& band = bands_[static_cast<std::size_t>(b)];
    const std::vector<Line>& lines = band.lines;
    for (std::size_t p = 0; p < pens_.size(); ++p) {
        const Pen& pen = pens_[p];
        const std::size_t first = pen.first[b];
        const std::size_t last = p + 1 < pens_.size() ? pens_[p + 1].first[b] : lines.size();
        if (first == last) continue;
        band.batch.begin(surface, pen.width, pen.pixel, band.painted.tiles(), &band.paintedFull, band.rowBegin,
                         band.rowEnd, &plane_, pen.slot);
        for (std::size_t i = first; i < last; ++i)
            band.batch.add(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1);
        band.note(band.batch, band.batch.flush());
    }
    // Each band writes its own rows, the second on its own thread.
    settleBand(b, surface);
    band.seconds = SecondsSince(start);
}

void PaintUnderRun::settleBand(int b, const PixelView& surface) {
    Band& band = bands_[static_cast<std::size_t>(b)];
    if (!band.marked) return;
    band.marked = false;
    const CoverageMask& painted = band.painted;
    // The band's tile rows, within the area painted in the run.
    const int ty0 = std::max(painted.dirtyY0(), band.rowBegin >> 3);
    const int ty1 = std::min(painted.dirtyY1(), (band.rowEnd + 7) / 8 - 1);
    plane_.compose(surface, painted.tiles(), painted.dirtyX0(), ty0, painted.dirtyX1(), ty1);
}

void PaintUnderRun::settle(const PixelView& surface) {
    for (int b = 0; b < 2; ++b)
        settleBand(b, surface);
}

PixelRect PaintUnderRun::paint(const PixelView& surface) {
    // On a surface laid out otherwise than when the run began, the run
    // starts again from nothing painted under, in one band.
    fit(surface);
    if (bands_[1].lines.empty()) {
        if (!bands_[0].lines.empty()) paintBand(0, surface);
    } else if (bands_[0].lines.size() + bands_[1].lines.size() < kTwoThreadsFrom) {
        paintBand(0, surface);
        paintBand(1, surface);
    } else {
        if (!worker_) worker_ = std::make_unique<DrawingWorker>();
        worker_->start([this, &surface] { paintBand(1, surface); });
        paintBand(0, surface);
        worker_->wait();
        // For the run of this number in the next picture.
        splits_[remembered()] =
            BalancedSplitRow(bands_[1].rowBegin, bands_[0].seconds, bands_[1].seconds, surface.height);
    }
    if (lines_) lengths_[remembered()] = length_ / lines_;
    PixelRect drawn = bands_[0].drawn;
    drawn.unite(bands_[1].drawn);
    for (Band& band : bands_) {
        band.lines.clear();
        band.drawn = {};
    }
    // The pen stays for the lines still to come.
    if (!pens_.empty()) {
        pens_.erase(pens_.begin(), pens_.end() - 1);
        pens_.back().first[0] = pens_.back().first[1] = 0;
    }
    return drawn;
}
