/*
 * Draws lines with DrawWideLine and DrawThinLine on small canvases and compares the lit pixels
 * with brute-force references, hand-drawn pictures or hand-written pixel sets. In the larger tests
 * a segment goes through Drawn, which also checks the guard border, and both masks go through
 * Picture, so that a mismatch shows as two readable shapes. Widths 0 and 1 are held to the thin
 * walk, which leaves out its last pixel; from width 2 a pixel is lit by its centre's distance to
 * the segment, both ends included. LineBounds is compared with the box around the reference
 * pixels. The generators have fixed seeds, so a failing segment comes up again on the next run.
 */
#include "gdi/LineRasterizer.h"

#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

using namespace rastertest;

namespace {

// Masks are compared as text because a failed string comparison prints both shapes. The newline
// after each row gives the same layout as the literal pictures below.
std::string Picture(const std::vector<bool>& lit, int w, int h) {
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out += lit[static_cast<size_t>(y) * w + x] ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The buffer holds the longest case: five ints of up to 11 characters and 14 fixed ones make 69,
// plus the terminator.
std::string Describe(const Segment& s, int width) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d) width %d", s.x0, s.y0, s.x1, s.y1, width);
    return text;
}

// The guard check uses EXPECT, not ASSERT, so a stray write is reported with its segment and the
// pixels are still returned for comparison.
std::vector<bool> Drawn(int w, int h, const Segment& s, int width) {
    Canvas canvas(w, h);
    DrawWideLine(canvas.surface(), s.x0, s.y0, s.x1, s.y1, width, kInk);
    EXPECT_TRUE(canvas.guardIntact()) << Describe(s, width);
    return canvas.lit();
}

// Only pixels inside 40 x 40 can be found, so callers must keep the whole stroke in 0..39 or the
// set comes out short. Passing the stroke's start as the shift makes the set relative to it, which
// lets strokes from different places be compared.
std::set<std::pair<int, int>> ThinPixels(int x0, int y0, int x1, int y1, int dxShift = 0, int dyShift = 0) {
    Canvas canvas(40, 40);
    DrawThinLine(canvas.surface(), x0, y0, x1, y1, kInk);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas.at(x, y) == kInk) out.insert({x - dxShift, y - dyShift});
    return out;
}

}  // namespace

// Every line on a small surface against the per-pixel and per-step definitions.
TEST(LineRasterizer, MatchesReferenceOnRandomSegments) {
    constexpr int W = 53, H = 37;
    std::mt19937 rng(20240611);
    for (int n = 0; n < 6000; ++n) {
        const Segment s = RandomSegment(rng, W, H);
        const int width = static_cast<int>(rng() % 6);  // 0..5
        // Widths 0 and 1 share the thin definition. The distance test takes over at 2, where a
        // zero-length line becomes a dot instead of nothing.
        const std::vector<bool> expected = width <= 1 ? ReferenceThin(W, H, s.x0, s.y0, s.x1, s.y1)
                                                      : ReferenceWide(W, H, s.x0, s.y0, s.x1, s.y1, width);
        const std::vector<bool> drawn = Drawn(W, H, s, width);
        ASSERT_EQ(Picture(drawn, W, H), Picture(expected, W, H)) << Describe(s, width);
        // All four edges are compared, so for a line that misses the surface LineBounds must
        // return the same default rectangle as BoundsOf, not just one that counts as empty.
        const PixelRect box = LineBounds(s.x0, s.y0, s.x1, s.y1, width, {0, 0, W, H});
        const PixelRect want = BoundsOf(expected, W, H);
        ASSERT_TRUE(box.left == want.left && box.top == want.top && box.right == want.right
                    && box.bottom == want.bottom)
            << Describe(s, width);
    }
}

// The walk's definition against a textbook error-term walk, on lines much
// longer than the surface so that clipping starts mid-walk.
TEST(LineRasterizer, ThinMatchesTextbookWalk) {
    constexpr int W = 41, H = 29;
    std::mt19937 rng(7);
    // The textbook walk visits the off-surface steps too, up to 6000 a line here, so the range has
    // to stay modest.
    std::uniform_int_distribution<int> coord(-3000, 3000);
    for (int n = 0; n < 4000; ++n) {
        Segment s{coord(rng), coord(rng), coord(rng), coord(rng)};
        // Both assignments test the same n % 2, so x and y belong to the same end: n = 3 moves the
        // start, n = 6 the end.
        if (n % 3 == 0) {  // one end on the surface, so that many cross it
            (n % 2 ? s.x0 : s.x1) = static_cast<int>(rng() % W);
            (n % 2 ? s.y0 : s.y1) = static_cast<int>(rng() % H);
        }
        // Checking ReferenceThin against the walk as well as the drawing is what lets other tests
        // use it for lines far too long to walk.
        const std::vector<bool> walk = ReferenceThinWalk(W, H, s.x0, s.y0, s.x1, s.y1);
        ASSERT_EQ(Picture(ReferenceThin(W, H, s.x0, s.y0, s.x1, s.y1), W, H), Picture(walk, W, H)) << Describe(s, 1);
        ASSERT_EQ(Picture(Drawn(W, H, s, 1), W, H), Picture(walk, W, H)) << Describe(s, 1);
    }
}

// The limit is inclusive: a centre at exactly width / 2 is lit. In the first case (0,3) is 1 from
// the start (1,3) and lit, while (0,2) is sqrt(2) away and stays dark.
TEST(LineRasterizer, CentreExactlyHalfTheWidthAwayIsLit) {
    struct Case {
        const char* name;
        Segment s;
        int width;
        const char* picture;
    };
    const Case cases[] = {
        {"width 2 horizontal: rows one away and end caps",
         {1, 3, 5, 3},
         2,
         ".......\n"
         ".......\n"
         ".#####.\n"
         "#######\n"
         ".#####.\n"
         ".......\n"
         ".......\n"},
        {"width 3 dot: the diagonal neighbours are sqrt(2) <= 1.5 away",
         {3, 3, 3, 3},
         3,
         ".......\n"
         ".......\n"
         "..###..\n"
         "..###..\n"
         "..###..\n"
         ".......\n"
         ".......\n"},
        {"width 4 dot: two away on the axes, not sqrt(5)",
         {3, 3, 3, 3},
         4,
         ".......\n"
         "...#...\n"
         "..###..\n"
         ".#####.\n"
         "..###..\n"
         "...#...\n"
         ".......\n"},
        // (4,2) is 1 from the line through (1,1) and (5,4): |3*3 - 1*4| / 5.
        {"width 2 slope 3/4: perpendicular distance exactly 1",
         {1, 1, 5, 4},
         2,
         ".#.....\n"
         "###....\n"
         ".####..\n"
         "..####.\n"
         "....###\n"
         ".....#.\n"
         ".......\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Picture(Drawn(7, 7, c.s, c.width), 7, 7), c.picture) << c.name;
        // The reference has to match the drawn-out pictures too, otherwise an error it shared with
        // the rasterizer would go unseen.
        ASSERT_EQ(Picture(ReferenceWide(7, 7, c.s.x0, c.s.y0, c.s.x1, c.s.y1, c.width), 7, 7), c.picture) << c.name;
    }
}

TEST(LineRasterizer, ThinLineLeavesOutItsLastPixel) {
    struct Case {
        const char* name;
        Segment s;
    };
    const Case cases[] = {
        {"right", {2, 5, 30, 5}},   {"left", {30, 5, 2, 5}},      {"down", {7, 1, 7, 33}},
        {"up", {7, 33, 7, 1}},      {"diagonal", {3, 3, 20, 20}}, {"anti-diagonal", {20, 3, 3, 20}},
        {"shallow", {1, 2, 35, 9}}, {"steep", {30, 35, 26, 2}},   {"one step", {10, 10, 11, 11}},
    };
    for (const Case& c : cases) {
        const auto pixels = ThinPixels(c.s.x0, c.s.y0, c.s.x1, c.s.y1);
        // A thin line moves one pixel along its longer axis per step, so its pixels are distinct
        // and their number is the longer extent. The shallow case from (1,2) to (35,9) has 34.
        const size_t steps = std::max(std::abs(c.s.x1 - c.s.x0), std::abs(c.s.y1 - c.s.y0));
        EXPECT_EQ(pixels.size(), steps) << c.name;
        EXPECT_TRUE(pixels.count({c.s.x0, c.s.y0})) << c.name;
        EXPECT_FALSE(pixels.count({c.s.x1, c.s.y1})) << c.name;
    }
    // With no steps there is no pixel, not even the start.
    EXPECT_TRUE(ThinPixels(9, 9, 9, 9).empty());
}

// From (0,0) to (4,1) the ideal y at x = 2 is 0.5, and row 0 is taken. The tie goes by coordinate,
// not by direction of travel.
TEST(LineRasterizer, ThinHalfwayStepTakesTheSmallerMinorCoordinate) {
    // At the middle step the ideal line is exactly between two rows or columns.
    using P = std::set<std::pair<int, int>>;
    EXPECT_EQ(ThinPixels(0, 0, 4, 1), (P{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    // Going up the surface, the tie at x = 2 again takes row 0, which here is the new row, so the
    // step comes one pixel earlier than in the line above.
    EXPECT_EQ(ThinPixels(0, 1, 4, 0), (P{{0, 1}, {1, 1}, {2, 0}, {3, 0}}));
    // The last two cases are the first two with x and y exchanged, for the branch where y is the
    // longer axis.
    EXPECT_EQ(ThinPixels(0, 0, 1, 4), (P{{0, 0}, {0, 1}, {0, 2}, {1, 3}}));
    EXPECT_EQ(ThinPixels(1, 0, 0, 4), (P{{1, 0}, {1, 1}, {0, 2}, {0, 3}}));
}

// A stroke's pixels are its start plus a set fixed by (dx, dy), and reversing
// it swaps only which end is left out.
TEST(LineRasterizer, ThinPixelSetIsTranslatedAndReversible) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> delta(-12, 12), place(0, 12);
    for (int n = 0; n < 500; ++n) {
        const int dx = delta(rng), dy = delta(rng);
        // Starts in 13..25 and deltas of at most 12 keep the strokes within 1..37, so the 40 x 40
        // canvas cuts nothing off and the sets stay comparable.
        const int ax = place(rng) + 13, ay = place(rng) + 13, bx = place(rng) + 13, by = place(rng) + 13;
        EXPECT_EQ(ThinPixels(ax, ay, ax + dx, ay + dy, ax, ay), ThinPixels(bx, by, bx + dx, by + dy, bx, by))
            << dx << "," << dy;
        auto forward = ThinPixels(ax, ay, ax + dx, ay + dy);
        auto backward = ThinPixels(ax + dx, ay + dy, ax, ay);
        if (dx == 0 && dy == 0) continue;
        // Forward lacks its end and backward lacks forward's start. With both put back the sets
        // must agree, which holds only if ties round the same way in both directions.
        forward.insert({ax + dx, ay + dy});
        backward.insert({ax, ay});
        EXPECT_EQ(forward, backward) << dx << "," << dy;
    }
}

// Lines with 32-bit extreme end points: exact inside the surface, nothing
// written outside it, and no walk over the off-surface part (a test that
// walked 2^32 steps per line would not finish).
TEST(LineRasterizer, ExtremeCoordinates) {
    constexpr int W = 31, H = 23;
    // Differences between these values reach 2^32 - 1, more than an int holds. 0, 5 and 15 lie on
    // the surface on both axes, so some lines start or end inside it.
    const int values[] = {INT_MIN, INT_MIN + 1, -7, 0, 5, 15, INT_MAX - 1, INT_MAX};
    const int widths[] = {0, 1, 2, 3, 5, 64, 1 << 20, INT_MAX};
    for (int x0 : values)
        for (int y0 : values)
            for (int x1 : values)
                for (int y1 : values)
                    for (int width : widths) {
                        // The remainder may be negative, but only its being zero matters. Widths
                        // up to 5 run for all end points, wider ones for those whose xor is
                        // divisible by 3.
                        if ((x0 ^ y0 ^ x1 ^ y1 ^ width) % 3 != 0 && width > 5)
                            continue;  // keep the very wide ones to a sample
                        const Segment s{x0, y0, x1, y1};
                        const std::vector<bool> expected = width <= 1 ? ReferenceThin(W, H, x0, y0, x1, y1)
                                                                      : ReferenceWide(W, H, x0, y0, x1, y1, width);
                        ASSERT_EQ(Picture(Drawn(W, H, s, width), W, H), Picture(expected, W, H)) << Describe(s, width);
                    }
}

// Long lines that pass just beside the surface, or just clip a corner of
// it, from far away: only the rows where the band meets the surface are
// walked, and those must still be every row that holds one of its pixels.
TEST(LineRasterizer, LongLinesGrazingTheSurfaceAreExact) {
    constexpr int W = 24, H = 16;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> turn(0, 6.283185307179586);
    std::uniform_int_distribution<int> nearX(-12, W + 12), nearY(-12, H + 12);
    for (int n = 0; n < 3000; ++n) {
        const double angle = turn(rng);
        // The larger reach plus the margin around the surface still fits an int, so the ends are
        // not clamped to another direction.
        const double reach = n % 2 ? 2e9 : 3e5;
        const int px = nearX(rng), py = nearY(rng);
        // Casting a double outside int's range is undefined, hence the clamp first. The cast drops
        // fractions, so the line passes close to (px, py), not exactly through it.
        const auto end = [](double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); };
        const Segment s{end(px - reach * std::cos(angle)), end(py - reach * std::sin(angle)),
                        end(px + reach * std::cos(angle)), end(py + reach * std::sin(angle))};
        // Widths run from 2 to 8. As 7 is odd, each width meets both reaches.
        const int width = 2 + n % 7;
        ASSERT_EQ(Picture(Drawn(W, H, s, width), W, H),
                  Picture(ReferenceWide(W, H, s.x0, s.y0, s.x1, s.y1, width), W, H))
            << Describe(s, width);
    }
}

TEST(LineRasterizer, LineBoundsClipsToAnyRectangle) {
    std::mt19937 rng(5);
    for (int n = 0; n < 1500; ++n) {
        const Segment s = RandomSegment(rng, 60, 40);
        const int width = static_cast<int>(rng() % 5) + 1;
        // Left and top may be negative, and the ranges cannot cross: left is at most 24 and right
        // at least 30, top at most 14 and bottom at least 20.
        const PixelRect clip{static_cast<int>(rng() % 30) - 5, static_cast<int>(rng() % 20) - 5,
                             static_cast<int>(rng() % 30) + 30, static_cast<int>(rng() % 20) + 20};
        // The reference surface has its origin at the clip's corner.
        const int64_t mx0 = int64_t(s.x0) - clip.left, my0 = int64_t(s.y0) - clip.top;
        const int64_t mx1 = int64_t(s.x1) - clip.left, my1 = int64_t(s.y1) - clip.top;
        // Moving an end by the clip's corner can take it out of int's range, for example INT_MAX
        // with a left edge of -5. The references take ints, so such segments are skipped.
        if (std::max({std::llabs(mx0), std::llabs(my0), std::llabs(mx1), std::llabs(my1)}) > INT_MAX) continue;
        const int w = clip.right - clip.left, h = clip.bottom - clip.top;
        const auto lit = width == 1 ? ReferenceThin(w, h, int(mx0), int(my0), int(mx1), int(my1))
                                    : ReferenceWide(w, h, int(mx0), int(my0), int(mx1), int(my1), width);
        PixelRect want = BoundsOf(lit, w, h);
        // An empty box must stay the default rectangle. Shifting it would change its edges and
        // fail the comparison below.
        if (!want.empty())
            want = {want.left + clip.left, want.top + clip.top, want.right + clip.left, want.bottom + clip.top};
        const PixelRect got = LineBounds(s.x0, s.y0, s.x1, s.y1, width, clip);
        ASSERT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right
                    && got.bottom == want.bottom)
            << Describe(s, width);
    }
}
