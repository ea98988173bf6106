#include "gdi/LineRasterizer.h"
#include "gdi/StrokeBatch.h"

#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace rastertest;

namespace {

struct BatchRun {
    std::vector<Segment> strokes;
    int width;
};

// Draws `run` once stroke by stroke and once as a batch on equal canvases and
// checks the pictures match and that the returned rect is the tight box of
// what changed.
void ExpectBatchMatchesSequential(StrokeBatch& batch, int w, int h, const BatchRun& run, const char* what) {
    Canvas one(w, h), many(w, h);
    PixelRect expectedBox;
    for (const Segment& s : run.strokes) {
        DrawWideLine(one.surface(), s.x0, s.y0, s.x1, s.y1, run.width, kInk);
        expectedBox.unite(LineBounds(s.x0, s.y0, s.x1, s.y1, run.width, {0, 0, w, h}));
    }
    batch.begin(many.surface(), run.width, kInk);
    EXPECT_TRUE(batch.active());
    for (const Segment& s : run.strokes)
        batch.add(s.x0, s.y0, s.x1, s.y1);
    const PixelRect box = batch.flush();
    EXPECT_FALSE(batch.active());

    ASSERT_TRUE(many.guardIntact()) << what;
    ASSERT_TRUE(one.memory == many.memory) << what << ", width " << run.width << ", " << w << "x" << h;
    EXPECT_TRUE(box.left == expectedBox.left && box.top == expectedBox.top && box.right == expectedBox.right
                && box.bottom == expectedBox.bottom)
        << what << ": got " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    EXPECT_TRUE(box.empty() || (box.left >= 0 && box.top >= 0 && box.right <= w && box.bottom <= h)) << what;
}

std::vector<Segment> RandomStrokes(std::mt19937& rng, int w, int h, int count) {
    std::vector<Segment> out;
    for (int n = 0; n < count; ++n)
        out.push_back(RandomSegment(rng, w, h));
    return out;
}

// `count` strokes from seed `seed`, each starting at a place in [low, high]
// on both axes and reaching at most `reach` from it either way.
std::vector<Segment> StrokesAround(unsigned seed, int count, int low, int high, int reach) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> place(low, high), delta(-reach, reach);
    std::vector<Segment> out;
    for (int n = 0; n < count; ++n) {
        const int x = place(rng), y = place(rng);
        out.push_back({x, y, x + delta(rng), y + delta(rng)});
    }
    return out;
}

// Many strokes sharing a few deltas at every position inside a tile, as a
// turning cube's edges do; some hang over the edges.
std::vector<Segment> RepeatedDeltas(std::mt19937& rng, int w, int h, int count) {
    const Segment deltas[] = {{0, 0, 17, 5}, {0, 0, -3, 40}, {0, 0, 0, 0}, {0, 0, 9, -9}, {0, 0, -60, -1}};
    std::uniform_int_distribution<int> x(-30, w + 30), y(-30, h + 30);
    std::vector<Segment> out;
    for (int n = 0; n < count; ++n) {
        const Segment& d = deltas[n % 5];
        const int x0 = x(rng), y0 = y(rng);
        out.push_back({x0, y0, x0 + d.x1, y0 + d.y1});
    }
    return out;
}

}  // namespace

TEST(StrokeBatch, PaintsTheSameAsDrawingEachStroke) {
    std::mt19937 rng(424242);
    StrokeBatch batch;  // one batch throughout: its buffers carry over
    const struct { int w, h; } sizes[] = {{64, 48}, {61, 45}, {9, 130}, {1, 1}, {200, 7}, {64, 48}};
    for (const auto& size : sizes) {
        for (int width : {0, 1, 2, 3, 4, 5, 9, 40}) {
            ExpectBatchMatchesSequential(batch, size.w, size.h, {RandomStrokes(rng, size.w, size.h, 60), width},
                                         "random strokes");
            ExpectBatchMatchesSequential(batch, size.w, size.h, {RepeatedDeltas(rng, size.w, size.h, 300), width},
                                         "repeated deltas");
        }
    }
}

TEST(StrokeBatch, ManyDistinctDeltasOverflowTheStampCache) {
    const std::vector<Segment> strokes = StrokesAround(17, 3000, -20, 140, 256);
    StrokeBatch batch;
    ExpectBatchMatchesSequential(batch, 120, 120, {strokes, 3}, "distinct deltas");
    ExpectBatchMatchesSequential(batch, 120, 120, {strokes, 32}, "distinct deltas, widest stamp");
}

TEST(StrokeBatch, ExtremeStrokesStayOnTheSurface) {
    const int values[] = {INT_MIN, -3, 0, 20, INT_MAX};
    std::vector<Segment> strokes;
    for (int x0 : values)
        for (int y0 : values)
            for (int x1 : values)
                for (int y1 : values)
                    strokes.push_back({x0, y0, x1, y1});
    StrokeBatch batch;
    for (int width : {1, 3, 7})
        ExpectBatchMatchesSequential(batch, 37, 21, {strokes, width}, "extreme strokes");
}

// A figure shrunk to a few pixels: a few strokes, each drawn many times
// over, among them the one whose ends are both (-1, -1).
TEST(StrokeBatch, StrokesDrawnAgainAndAgainPaintAsOnce) {
    // Nothing else comes near the corner that one lights.
    const Segment few[] = {{-1, -1, -1, -1}, {8, 5, 11, 5}, {11, 5, 8, 5}, {9, 9, 13, 7}, {6, 6, 6, 6}};
    std::vector<Segment> strokes;
    for (int n = 0; n < 3000; ++n)
        strokes.push_back(few[n % 5]);
    StrokeBatch batch;
    for (int picture = 0; picture < 3; ++picture) {
        batch.newPicture();
        for (int width : {2, 3, 5})
            ExpectBatchMatchesSequential(batch, 16, 12, {strokes, width}, "repeated strokes");
    }
}

TEST(StrokeBatch, BeginDropsStrokesThatWereNeverFlushed) {
    Canvas canvas(40, 30);
    StrokeBatch batch;
    batch.begin(canvas.surface(), 3, kInk);
    batch.add(1, 1, 30, 20);
    batch.begin(canvas.surface(), 3, kInk);
    batch.add(5, 25, 6, 25);
    const PixelRect box = batch.flush();

    Canvas expected(40, 30);
    DrawWideLine(expected.surface(), 5, 25, 6, 25, 3, kInk);
    EXPECT_TRUE(canvas.memory == expected.memory);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 8);
    EXPECT_TRUE(batch.flush().empty());  // nothing pending once flushed
}

// One picture after another of a figure that keeps moving a little, as a
// turning cube does: the batch draws first what did most of the work last
// time, leaves out what full tiles already hold and, with many long strokes
// on a tall surface, draws in two bands on two threads. None of that may
// change a pixel.
TEST(StrokeBatch, MovingFiguresMatchDrawingEachStroke) {
    struct Figure {
        const char* what;
        int w, h, count, length, width;
        bool leavesOut;  // long strokes covering the surface many times over
    } figures[] = {
        {"short strokes, dense", 160, 120, 6000, 12, 3, false},
        {"long strokes, two bands", 300, 280, 5000, 150, 3, true},
        {"long strokes crossing the surface", 300, 300, 4500, 2000, 3, true},
        {"thin long strokes", 300, 280, 5000, 150, 1, false},
        {"wide strokes", 120, 300, 4200, 160, 9, true},
    };
    for (const Figure& f : figures) {
        std::mt19937 rng(static_cast<unsigned>(f.count + f.length));
        std::uniform_int_distribution<int> x(-f.length / 2, f.w + f.length / 2), y(-f.length / 2, f.h + f.length / 2);
        std::uniform_int_distribution<int> d(-f.length, f.length), wobble(-2, 2);
        std::vector<Segment> strokes;
        for (int n = 0; n < f.count; ++n) {
            const int x0 = x(rng), y0 = y(rng);
            strokes.push_back({x0, y0, x0 + d(rng), y0 + d(rng)});
        }
        StrokeBatch batch;
        uint64_t skipped = 0;
        for (int picture = 0; picture < 4; ++picture) {
            for (Segment& s : strokes) {
                const int mx = wobble(rng), my = wobble(rng);
                s = {s.x0 + mx, s.y0 + my, s.x1 + mx + wobble(rng), s.y1 + my};
            }
            batch.newPicture();
            ExpectBatchMatchesSequential(batch, f.w, f.h, {strokes, f.width}, f.what);
            skipped += batch.stats().skipped;
        }
        // Long wide strokes covering the surface many times over fill tiles,
        // so pieces of them are left out.
        if (f.leavesOut) {
            EXPECT_GT(skipped, 0u) << f.what;
        }
    }
}

// Painting under what is there, as a picture coloured by axis paints its
// pens nearest first: the second pen lands only where the first did not,
// and its strokes that would only light pixels the first pen painted are
// left out, though they cover the surface far less than the many times
// over it takes to leave out strokes otherwise.
TEST(StrokeBatch, PaintingUnderLeavesWhatIsThereAndLeavesOutHiddenStrokes) {
    const int w = 300, h = 280;
    constexpr uint32_t kNear = 0x0000FF00, kDeep = 0x000000FF;
    // The near pen covers the left half with wide strokes; the deep pen's
    // long strokes lie all over the surface, many of them in that half.
    std::vector<Segment> nearStrokes;
    for (int y = 0; y < h; y += 30)
        nearStrokes.push_back({0, y, w / 2, y});
    const std::vector<Segment> deepStrokes = StrokesAround(29, 300, 0, w, 200);
    for (int picture = 0; picture < 3; ++picture) {
        Canvas expected(w, h), drawn(w, h), deep(w, h);
        for (const Segment& s : nearStrokes)
            DrawWideLine(expected.surface(), s.x0, s.y0, s.x1, s.y1, 40, kNear);
        for (const Segment& s : deepStrokes)
            DrawWideLine(deep.surface(), s.x0, s.y0, s.x1, s.y1, 3, kDeep);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (expected.at(x, y) == kPaper) expected.at(x, y) = deep.at(x, y);

        std::vector<uint64_t> under(static_cast<size_t>((w + 7) / 8) * ((h + 7) / 8), 0);
        StrokeBatch batch;
        batch.newPicture();
        batch.begin(drawn.surface(), 40, kNear, under.data());
        for (const Segment& s : nearStrokes)
            batch.add(s.x0, s.y0, s.x1, s.y1);
        batch.flush();
        batch.begin(drawn.surface(), 3, kDeep, under.data());
        for (const Segment& s : deepStrokes)
            batch.add(s.x0, s.y0, s.x1, s.y1);
        batch.flush();
        ASSERT_TRUE(drawn.guardIntact());
        ASSERT_TRUE(drawn.memory == expected.memory) << "picture " << picture;
        EXPECT_GT(batch.stats().skipped, 0u) << "picture " << picture;
    }
}

// A batch's first strokes may all be short though most are long: a cube's
// edges come axis by axis, and one axis may point nearly at the viewer. From
// the second picture on, the batch is still drawn as long strokes, leaving
// out what is covered already, and paints the same.
TEST(StrokeBatch, ShortStrokesFirstDoNotHideALongBatch) {
    const int w = 256, h = 256;
    std::vector<Segment> strokes = StrokesAround(41, 200, 0, w, 3);
    const std::vector<Segment> longOnes = StrokesAround(43, 6000, 0, w, 300);
    strokes.insert(strokes.end(), longOnes.begin(), longOnes.end());
    StrokeBatch batch;
    for (int picture = 0; picture < 3; ++picture) {
        batch.newPicture();
        ExpectBatchMatchesSequential(batch, w, h, {strokes, 3}, "short strokes first");
        if (picture == 0) continue;
        EXPECT_FALSE(batch.drewWhole()) << "picture " << picture;
        EXPECT_GT(batch.stats().skipped, 0u) << "picture " << picture;
    }
}

// A batch of short strokes drawn whole leaves out, as they come, strokes
// in the full middle of what it has drawn, and counts them as left out.
// Strokes whose ends lie just inside that middle but whose pen reaches out
// of it light pixels there and are drawn.
TEST(StrokeBatch, StrokesInTheFullMiddleAreLeftOutAsTheyCome) {
    const int w = 160, h = 160, width = 5;
    std::vector<Segment> strokes;
    // A full block, drawn over several times, whose lit rows begin at 40,
    // a tile's first row: nothing above it is lit.
    for (int round = 0; round < 8; ++round)
        for (int y = 42; y <= 118; y += 2)
            strokes.push_back({40, y, 120, y});
    // Along its top edge, ends in its first rows, pens reaching above them.
    for (int x = 50; x <= 110; x += 4)
        strokes.push_back({x, 40, x + 2, 41});
    // Well inside the block.
    const std::vector<Segment> inside = StrokesAround(53, 3000, 56, 104, 6);
    strokes.insert(strokes.end(), inside.begin(), inside.end());
    StrokeBatch batch;
    for (int picture = 0; picture < 3; ++picture) {
        batch.newPicture();
        ExpectBatchMatchesSequential(batch, w, h, {strokes, width}, "full middle");
        EXPECT_TRUE(batch.drewWhole()) << "picture " << picture;
        EXPECT_EQ(batch.stats().kept, strokes.size()) << "picture " << picture;
        // The first picture finds the block full only once it is drawn.
        if (picture > 0) {
            EXPECT_GE(batch.stats().skipped, inside.size()) << "picture " << picture;
        }
    }
}

// More strokes than a batch keeps at once are drawn in several rounds.
TEST(StrokeBatch, MoreStrokesThanKeptAtOnce) {
    const std::vector<Segment> strokes = StrokesAround(5, 300000, -4, 68, 6);
    StrokeBatch batch;
    ExpectBatchMatchesSequential(batch, 64, 64, {strokes, 3}, "many strokes");
}

// Adding to a batch that was never begun is a programmer's mistake, caught
// in every build rather than drawing nothing.
TEST(StrokeBatchDeathTest, AddingOutsideABatchIsCaught) {
    StrokeBatch batch;
    EXPECT_DEATH(batch.add(0, 0, 5, 5), "active_");
}
