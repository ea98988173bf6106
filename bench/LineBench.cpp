// Width-3 strokes of a turning n-cube drawn three ways: StrokeBatch, one
// DrawWideLine per stroke, and QPainter. Compare the times within one run.
// Also the middle rows of long strokes, as an enlarged figure has them,
// ORed into a coverage mask eight rows at a time against one by one.
#include "gdi/CoverageMask.h"
#include "gdi/LineRasterizer.h"
#include "gdi/RowStrip.h"
#include "gdi/StrokeBatch.h"
#include "gdi/WideLineSpans.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Times stroke drawing and mask filling on inputs prepared before the timed loops. The cube
// strokes come from a chain: TurnedCube makes corners, Rotate turns them, Edges projects them to
// pixels, and static caches keep the lists for later benchmarks. The stroke benchmarks send those
// lists to a renderer that writes into a Target image. The row benchmarks instead walk the clipped
// rows of LongStrokes into a CoverageMask. The random seeds are fixed, so the variants being
// compared get the same geometry.
constexpr int kWidth = 1400, kHeight = 1000, kPen = 3;
constexpr uint32_t kColour = 0x0030C0F0;

struct Stroke {
    int x0, y0, x1, y1;
};

// The corners lie flat, n doubles each, so v jumps from corner to corner. Both old values are read
// before either is written; otherwise the second line would use an already turned coordinate and
// lengths would change. The axes a and b must differ.
void Rotate(std::vector<double>& corners, int n, int a, int b, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (size_t v = 0; v < corners.size(); v += n) {
        const double p = corners[v + a], q = corners[v + b];
        corners[v + a] = c * p - s * q;
        corners[v + b] = s * p + c * q;
    }
}

// Corners at +-1/sqrt(n), turned in a few hundred random planes.
std::vector<double> TurnedCube(int n) {
    std::vector<double> corners;
    // With this half side every corner is at distance 1 from the origin, since n * (1/n) = 1.
    // Turning keeps that distance, so coordinates stay within about -1 to 1, which the projection
    // in Edges relies on.
    const double half = 1.0 / std::sqrt(double(n));
    for (uint32_t v = 0; v < (1u << n); ++v)
        for (int axis = 0; axis < n; ++axis)
            corners.push_back((v >> axis) & 1 ? half : -half);
    std::mt19937 rng(1234 + n);
    std::uniform_int_distribution<int> axis(0, n - 1);
    std::uniform_real_distribution<double> angle(-0.2, 0.2);
    for (int k = 0; k < 300; ++k) {
        const int a = axis(rng);
        int b = axis(rng);
        // Equal draws do not name a plane, so the next axis is taken, wrapping from n - 1 to 0.
        // This needs n of at least 2.
        if (a == b) b = (a + 1) % n;
        Rotate(corners, n, a, b, angle(rng));
    }
    return corners;
}

// Edges join corners that differ in one bit.
std::vector<Stroke> Edges(const std::vector<double>& corners, int n) {
    // The first two coordinates become pixels: -1 to 1 maps to about 100 to 700 across and, below,
    // 50 to 650 down, inside the 1400 by 1000 surface.
    auto px = [&](uint32_t v) { return static_cast<int>((corners[v * n] + 1) * 300 + 100); };
    auto py = [&](uint32_t v) { return static_cast<int>((corners[v * n + 1] + 1) * 300 + 50); };
    std::vector<Stroke> out;
    for (uint32_t v = 0; v < (1u << n); ++v)
        for (int axis = 0; axis < n; ++axis)
            if (!((v >> axis) & 1)) {
                // Starting only from the corner whose bit is clear lists each edge once, n *
                // 2^(n-1) in all. For n = 3, corner 1 (binary 001) gives edges to 3 and 5, and its
                // edge to 0 comes from corner 0.
                const uint32_t w = v | (1u << axis);
                out.push_back({px(v), py(v), px(w), py(w)});
            }
    return out;
}

const std::vector<Stroke>& CubeStrokes(int n) {
    static std::map<int, std::vector<Stroke>> cache;
    // Looking up a new n inserts an empty list, which the next line fills. References handed out
    // earlier stay valid, because std::map does not move its elements on insertion.
    auto& strokes = cache[n];
    if (strokes.empty()) strokes = Edges(TurnedCube(n), n);
    return strokes;
}

// A run of consecutive frames of a slowly turning 14-cube, so that stroke
// deltas keep changing as they do on screen.
const std::vector<std::vector<Stroke>>& TurningFrames() {
    static std::vector<std::vector<Stroke>> frames;
    if (frames.empty()) {
        constexpr int n = 14;
        std::vector<double> corners = TurnedCube(n);
        for (int f = 0; f < 24; ++f) {
            // The turns accumulate in corners, so each frame continues from the one before it.
            Rotate(corners, n, 0, 2, 0.01);
            Rotate(corners, n, 1, 5, 0.007);
            frames.push_back(Edges(corners, n));
        }
    }
    return frames;
}

struct Target {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    PixelView surface() {
        // The last value is the row stride in pixels: bytesPerLine counts bytes and an RGB32 pixel
        // takes four. The view points into image, so the Target must outlive it.
        return {reinterpret_cast<uint32_t*>(image.bits()), kWidth, kHeight, int(image.bytesPerLine() / 4)};
    }
};

void Count(benchmark::State& state, size_t strokes) {
    state.counters["strokes"] = static_cast<double>(strokes);
    // Items are strokes over all iterations, which makes the reported rate strokes per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * strokes));
}

void BM_StrokesBatch(benchmark::State& state) {
    const auto& strokes = CubeStrokes(static_cast<int>(state.range(0)));
    Target target;
    const PixelView surface = target.surface();
    StrokeBatch batch;
    for (auto _ : state) {
        // The whole cycle of begin, add and flush is timed. The batch itself lives outside the
        // loop, so whatever it keeps between frames is reused.
        batch.begin(surface, kPen, kColour);
        for (const Stroke& s : strokes)
            batch.add(s.x0, s.y0, s.x1, s.y1);
        benchmark::DoNotOptimize(batch.flush());
    }
    Count(state, strokes.size());
}

void BM_StrokesDirect(benchmark::State& state) {
    const auto& strokes = CubeStrokes(static_cast<int>(state.range(0)));
    Target target;
    const PixelView surface = target.surface();
    for (auto _ : state) {
        for (const Stroke& s : strokes)
            DrawWideLine(surface, s.x0, s.y0, s.x1, s.y1, kPen, kColour);
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as unused
        // work.
        benchmark::ClobberMemory();
    }
    Count(state, strokes.size());
}

void BM_StrokesPainter(benchmark::State& state) {
    const auto& strokes = CubeStrokes(static_cast<int>(state.range(0)));
    // The conversion to QLine happens before timing, so only painting is measured.
    QVector<QLine> lines;
    for (const Stroke& s : strokes)
        lines.append(QLine(s.x0, s.y0, s.x1, s.y1));
    Target target;
    for (auto _ : state) {
        QPainter painter(&target.image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // fromRgb ignores the alpha byte, which is 0 in kColour, and gives an opaque colour.
        painter.setPen(QPen(QColor::fromRgb(kColour), kPen, Qt::SolidLine, Qt::RoundCap));
        painter.drawLines(lines);
        painter.end();
        benchmark::ClobberMemory();
    }
    Count(state, strokes.size());
}

// Each iteration draws the next frame of a turning cube: new deltas keep
// arriving, so stamp building is part of the cost.
void BM_StrokesBatchTurning(benchmark::State& state) {
    const auto& frames = TurningFrames();
    Target target;
    const PixelView surface = target.surface();
    StrokeBatch batch;
    size_t frame = 0;
    for (auto _ : state) {
        // The index wraps, so after 24 iterations the same frames come round again.
        const auto& strokes = frames[frame++ % frames.size()];
        batch.begin(surface, kPen, kColour);
        for (const Stroke& s : strokes)
            batch.add(s.x0, s.y0, s.x1, s.y1);
        benchmark::DoNotOptimize(batch.flush());
    }
    // Every frame is a 14-cube with 14 * 8192 = 114688 edges, so the first frame's count holds for
    // all.
    Count(state, frames[0].size());
}

}  // namespace

// Long strokes across the surface, steep enough for RowStrip, with the
// rows each has on it.
struct LongStroke {
    WideLineSpans line;
    // First and last row, both inclusive.
    int64_t from, to;
};

std::vector<LongStroke> LongStrokes() {
    std::vector<LongStroke> strokes;
    std::mt19937 random(99);
    std::uniform_int_distribution<int> column(0, kWidth - 1), lean(-600, 600);
    while (strokes.size() < 2000) {
        const int x = column(random), dx = lean(random);
        // The ends lie 200 rows above and below the surface, and the stroke crosses column x
        // halfway down. It covers 1400 rows and at most 1200 columns, so it is always steeper than
        // 45 degrees. The range 0 to -1 is empty until middleRows fills it.
        LongStroke s{WideLineSpans(x - dx, -200, x + dx, kHeight + 200, kPen), 0, -1};
        if (s.line.middleRows(s.from, s.to)) {
            // Clipped to rows 0 to 999, so that neither row benchmark addresses a row outside the
            // mask.
            s.from = std::max<int64_t>(s.from, 0);
            s.to = std::min<int64_t>(s.to, kHeight - 1);
            strokes.push_back(s);
        }
    }
    return strokes;
}

void BM_LongStrokeRows(benchmark::State& state) {
    if (!RowStrip::available()) {
        state.SkipWithError("RowStrip needs AVX2");
        return;
    }
    const std::vector<LongStroke> strokes = LongStrokes();
    CoverageMask mask;
    // Reset once, outside the timing. Later iterations therefore OR into bits that are already
    // set, here and in the one-by-one version alike.
    mask.reset(kWidth, kHeight);
    RowStrip strip;
    int64_t rows = 0;
    for (auto _ : state) {
        for (const LongStroke& s : strokes) {
            WideLineSpans::MiddleWalk walk(s.line);
            // The walk must stand on the first clipped row before its bounds are taken, because
            // orRows starts at s.from.
            walk.seek(s.from);
            const RowStrip::Bounds bounds = walk.bounds();
            const RowStrip::Written written =
                strip.orRows(&bounds, s.from, s.to, mask.tiles(), mask.tilesPerRow(), kWidth);
            // Counted from what orRows reports as done, not from s.to, so rows it leaves out do
            // not inflate the rate.
            rows += written.done - s.from;
        }
        benchmark::DoNotOptimize(mask.tiles());
    }
    // rows already sums over all iterations, so it is not multiplied by their number as in Count.
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_LongStrokeRows)->Unit(benchmark::kMicrosecond);

// The yardstick: the same rows one by one, each run set in the mask.
void BM_LongStrokeRowsOneByOne(benchmark::State& state) {
    const std::vector<LongStroke> strokes = LongStrokes();
    CoverageMask mask;
    mask.reset(kWidth, kHeight);
    int64_t rows = 0;
    for (auto _ : state) {
        for (const LongStroke& s : strokes) {
            WideLineSpans::MiddleWalk walk(s.line);
            walk.seek(s.from);
            // y and the walk advance together; a step of one without the other would put runs in
            // the wrong rows.
            for (int64_t y = s.from; y <= s.to; ++y, walk.next()) {
                // The run is clipped to columns 0 to 1399. One wholly off the left side, say -5 to
                // -2, becomes 0 to -2 and is skipped by the test below, though its row still
                // counts.
                const int64_t left = std::max<int64_t>(walk.left(), 0),
                              right = std::min<int64_t>(walk.right(), kWidth - 1);
                if (left <= right) mask.setSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
                ++rows;
            }
        }
        benchmark::DoNotOptimize(mask.tiles());
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_LongStrokeRowsOneByOne)->Unit(benchmark::kMicrosecond);

// Dimensions 10, 12 and 14 give 5120, 24576 and 114688 strokes.
BENCHMARK(BM_StrokesBatch)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokesDirect)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokesPainter)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokesBatchTurning)->Unit(benchmark::kMicrosecond);
