// The drawing context: pens behind typed handles, fills, and the area it
// reports as changed when released.
#include "gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

struct Canvas {
    PixelBuffer surface;
    std::vector<PixelRect> presented;
    Canvas(int w, int h) {
        surface.resizeAndErase(w, h, 0x00FFFFFF);
        surface.setPresentSink([this](const PixelRect& r) { presented.push_back(r); });
    }
};

using Line = std::array<int, 4>;  // x0, y0, x1, y1

// `count` lines from anywhere on a width x height surface or up to 20
// pixels off it, each side between shortest / 2 and longest / 2 long, either way.
std::vector<Line> RandomLines(int count, int width, int height, int shortest, int longest, std::mt19937& random) {
    std::uniform_int_distribution<int> x(-20, width + 20), y(-20, height + 20);
    std::uniform_int_distribution<int> length(shortest, longest), sign(0, 1);
    std::vector<Line> lines(static_cast<size_t>(count));
    for (Line& l : lines) {
        l[0] = x(random);
        l[1] = y(random);
        l[2] = l[0] + (sign(random) ? 1 : -1) * length(random) / 2;
        l[3] = l[1] + (sign(random) ? 1 : -1) * length(random) / 2;
    }
    return lines;
}

// Draws lines[from .. to - 1] in `pen`.
void DrawLines(DeviceContext& dc, HPEN pen, const std::vector<Line>& lines, size_t from, size_t to) {
    dc.selectPen(pen);
    for (size_t i = from; i < to; ++i) {
        dc.moveTo(lines[i][0], lines[i][1]);
        dc.lineTo(lines[i][2], lines[i][3]);
    }
}

TEST(Pens, StaleAndSelectedHandlesAreRefused) {
    PenTable& pens = PenTable::instance();
    Canvas canvas(8, 8);
    DeviceContext dc(canvas.surface);
    const HPEN pen = pens.create({3, 0x00C800});
    const HPEN stock = dc.selectPen(pen);
    EXPECT_EQ(stock, pens.stockBlackPen());
    EXPECT_FALSE(pens.destroy(pen)) << "a selected pen must not be deleted";
    EXPECT_EQ(dc.selectPen(stock), pen);
    EXPECT_TRUE(pens.destroy(pen));
    EXPECT_FALSE(pens.destroy(pen)) << "deleted twice";
    EXPECT_EQ(pens.find(pen), nullptr);
    const HPEN reused = pens.create({1, 0});
    EXPECT_NE(reused, pen) << "a new pen in the same slot has a new handle";
    EXPECT_EQ(pens.find(pen), nullptr);
    EXPECT_FALSE(dc.selectPen(pen)) << "selecting a stale pen changes nothing";
    EXPECT_TRUE(pens.destroy(reused));
}

// A scene drawn frame after frame over a repeated black fill must look like
// the same frame drawn on a fresh surface, and each release must report
// every pixel that changed.
TEST(DeviceContext, RepeatedFillsRedrawOnlyWhatChangedAndLookTheSame) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-40, 240);
    PenTable& pens = PenTable::instance();
    const HPEN green = pens.create({3, 0x00C800});
    Canvas reused(200, 150);
    DeviceContext dc(reused.surface);
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<int> points(40);
        for (int& p : points)
            p = coord(random);
        auto draw = [&](DeviceContext& c) {
            c.fillRect(0, 0, 180, 140, 0);
            c.selectPen(green);
            for (size_t i = 0; i + 3 < points.size(); i += 4) {
                c.moveTo(points[i], points[i + 1]);
                c.lineTo(points[i + 2], points[i + 3]);
            }
            c.selectPen(pens.stockBlackPen());
        };
        const std::vector<uint32_t> before(reused.surface.data(),
                                           reused.surface.data() + reused.surface.width() * reused.surface.height());
        dc.reset();
        draw(dc);
        dc.release();

        // The same pixels to start from, but nothing known about them.
        Canvas fresh(200, 150);
        std::copy(before.begin(), before.end(), fresh.surface.view().pixels);
        fresh.surface.fillRecord().valid = false;
        {
            DeviceContext once(fresh.surface);
            draw(once);
            once.release();
        }
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                ASSERT_EQ(reused.surface.pixel(x, y), fresh.surface.pixel(x, y)) << frame << ": " << x << "," << y;
                if (reused.surface.pixel(x, y) != before[y * 200 + x]) {
                    ASSERT_FALSE(reused.presented.empty());
                    const PixelRect& r = reused.presented.back();
                    ASSERT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                        << frame << ": changed pixel " << x << "," << y << " not presented";
                }
            }
    }
    EXPECT_TRUE(pens.destroy(green));
}

// Groups of lines painted nearest first under what is painted already must
// give the picture of painting them deepest first, for short strokes, long
// ones drawn in two bands, thin ones and wide ones, picture after picture
// (from the second on, long lines are kept and painted in two bands of
// rows by the context); lines drawn after the mode is turned off paint over
// everything again.
TEST(DeviceContext, PaintingUnderInReverseGivesThePictureOfPaintingInOrder) {
    struct Case {
        int width, height, count, shortest, longest, penWidth;
    };
    const Case cases[] = {
        {300, 200, 4000, 2, 20, 3},        // short strokes, from stamps
        {600, 400, 24000, 1200, 2400, 3},  // long ones over the surface many times: left out and split in two bands
        {300, 200, 2000, 2, 200, 1},       // thin
        {600, 400, 400, 100, 600, 11},     // few wide long ones: what the second band of rows paints shows
    };
    PenTable& pens = PenTable::instance();
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    std::vector<HPEN> pen;
    std::mt19937 random(11);
    for (const Case& c : cases) {
        for (const uint32_t colour : colours)
            pen.push_back(pens.create({c.penWidth, colour}));
        Canvas inOrder(c.width, c.height), under(c.width, c.height);
        DeviceContext plain(inOrder.surface), reversed(under.surface);
        for (int picture = 0; picture < 3; ++picture) {
            const std::vector<Line> lines = RandomLines(c.count, c.width, c.height, c.shortest, c.longest, random);
            const size_t groups = std::size(colours), perGroup = lines.size() / groups;
            const auto drawGroup = [&](DeviceContext& dc, size_t g) {
                DrawLines(dc, pen[pen.size() - groups + g], lines, g * perGroup, (g + 1) * perGroup);
            };
            const auto last = [&](DeviceContext& dc) {
                dc.moveTo(0, 0);
                dc.lineTo(c.width, c.height);
                dc.selectPen(pens.stockBlackPen());
                dc.release();
            };
            plain.reset();
            reversed.reset();
            plain.fillRect(0, 0, c.width, c.height, 0);
            reversed.fillRect(0, 0, c.width, c.height, 0);
            for (size_t g = 0; g < groups; ++g)
                drawGroup(plain, g);
            EXPECT_FALSE(reversed.setPaintUnder(true));
            for (size_t g = groups; g-- > 0;)
                drawGroup(reversed, g);
            EXPECT_TRUE(reversed.setPaintUnder(false));
            drawGroup(plain, 0);
            drawGroup(reversed, 0);
            last(plain);
            last(reversed);
            for (int py = 0; py < c.height; ++py)
                for (int px = 0; px < c.width; ++px)
                    ASSERT_EQ(under.surface.pixel(px, py), inOrder.surface.pixel(px, py))
                        << c.width << "x" << c.height << " picture " << picture << ": " << px << "," << py;
            ASSERT_FALSE(under.presented.empty());
            const PixelRect& shown = under.presented.back();
            EXPECT_TRUE(shown.left == 0 && shown.top == 0 && shown.right == c.width && shown.bottom == c.height);
        }
    }
    for (const HPEN p : pen)
        EXPECT_TRUE(pens.destroy(p));
}

// Painting under in more colours than a run can hold back (20), and
// releasing the context midway with the mode still on: what is shown then
// is the picture of the groups painted so far, and the end is the picture
// of painting every group in order. Short lines and long ones (kept for two
// bands of rows from the second picture on).
TEST(DeviceContext, PaintingUnderInManyColoursShowsEachPixelWhenReleasedMidway) {
    struct Case {
        int width, height, count, shortest, longest;
    };
    const Case cases[] = {{300, 200, 4000, 2, 20}, {600, 400, 24000, 1200, 2400}};
    constexpr int kGroups = 20, kHalf = kGroups / 2;
    PenTable& pens = PenTable::instance();
    std::vector<HPEN> pen;
    for (int g = 0; g < kGroups; ++g)
        pen.push_back(pens.create({3, 0x0B0907u * static_cast<uint32_t>(g + 1)}));
    std::mt19937 random(13);
    for (const Case& c : cases) {
        Canvas under(c.width, c.height), half(c.width, c.height), whole(c.width, c.height);
        DeviceContext reversed(under.surface), halfInOrder(half.surface), inOrder(whole.surface);
        for (int picture = 0; picture < 3; ++picture) {
            const std::vector<Line> lines = RandomLines(c.count, c.width, c.height, c.shortest, c.longest, random);
            const size_t perGroup = lines.size() / kGroups;
            const auto drawGroup = [&](DeviceContext& dc, int g) {
                const auto first = static_cast<size_t>(g) * perGroup;
                DrawLines(dc, pen[static_cast<size_t>(g)], lines, first, first + perGroup);
            };
            const auto same = [&](const Canvas& a, const Canvas& b, const char* when) {
                for (int py = 0; py < c.height; ++py)
                    for (int px = 0; px < c.width; ++px)
                        ASSERT_EQ(a.surface.pixel(px, py), b.surface.pixel(px, py))
                            << c.width << "x" << c.height << " picture " << picture << ", " << when << ": " << px << ","
                            << py;
            };
            for (DeviceContext* dc : {&reversed, &halfInOrder, &inOrder}) {
                dc->reset();
                dc->fillRect(0, 0, c.width, c.height, 0);
            }
            for (int g = kHalf; g < kGroups; ++g)
                drawGroup(halfInOrder, g);
            halfInOrder.release();
            for (int g = 0; g < kGroups; ++g)
                drawGroup(inOrder, g);
            inOrder.release();

            reversed.setPaintUnder(true);
            for (int g = kGroups; g-- > kHalf;)
                drawGroup(reversed, g);
            reversed.release();
            same(under, half, "released midway");
            for (int g = kHalf; g-- > 0;)
                drawGroup(reversed, g);
            reversed.setPaintUnder(false);
            reversed.release();
            same(under, whole, "at the end");
        }
    }
    for (const HPEN p : pen)
        EXPECT_TRUE(pens.destroy(p));
}

// A surface that grows while lines are being painted under loses nothing
// drawn since: long lines, which a context keeps until the mode is turned
// off once it has seen them, and short ones, painted as they come, both
// give the picture of drawing them all on the grown surface.
TEST(DeviceContext, PaintingUnderOnASurfaceThatGrowsMidwayLosesNoLine) {
    PenTable& pens = PenTable::instance();
    const HPEN near = pens.create({3, 0x0000FF}), deep = pens.create({5, 0x00FF00});
    std::mt19937 random(5);
    for (const int longest : {30, 1500}) {
        std::uniform_int_distribution<int> x(-20, 620), y(-20, 520), step(-longest, longest);
        std::vector<std::array<int, 4>> lines(6000);
        for (auto& l : lines)
            l = {x(random), y(random), 0, 0};
        for (auto& l : lines) {
            l[2] = l[0] + step(random);
            l[3] = l[1] + step(random);
        }
        const auto draw = [&](DeviceContext& dc, Canvas* growing) {
            dc.reset();
            dc.fillRect(0, 0, 600, 600, 0);
            dc.setPaintUnder(true);
            if (growing) growing->surface.resizeAndErase(600, 500, 0);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i % 3000 == 0) dc.selectPen(i < 3000 ? near : deep);
                dc.moveTo(lines[i][0], lines[i][1]);
                dc.lineTo(lines[i][2], lines[i][3]);
            }
            dc.setPaintUnder(false);
            dc.selectPen(pens.stockBlackPen());
            dc.release();
        };
        Canvas grown(600, 400), fresh(600, 500);
        DeviceContext growing(grown.surface), plain(fresh.surface);
        // The first picture, on a surface that stays, tells the context how
        // long the lines are; the second grows the surface midway.
        draw(growing, nullptr);
        grown.surface.resizeAndErase(600, 400, 0);
        draw(growing, &grown);
        draw(plain, nullptr);
        int differ = 0;
        for (int py = 0; py < 500; ++py)
            for (int px = 0; px < 600; ++px)
                differ += grown.surface.pixel(px, py) != fresh.surface.pixel(px, py);
        EXPECT_EQ(differ, 0) << "lines up to " << longest << " long";
    }
    EXPECT_TRUE(pens.destroy(near));
    EXPECT_TRUE(pens.destroy(deep));
}

TEST(DeviceContext, UnchangedRepeatPresentsNothing) {
    Canvas canvas(50, 50);
    DeviceContext dc(canvas.surface);
    dc.fillRect(0, 0, 40, 40, 0);
    dc.release();
    ASSERT_EQ(canvas.presented.size(), 1u);
    dc.fillRect(0, 0, 40, 40, 0);
    dc.release();
    EXPECT_EQ(canvas.presented.size(), 1u);
    dc.fillRect(0, 0, 40, 41, 0);  // another area is a full fill again
    dc.release();
    EXPECT_EQ(canvas.presented.size(), 2u);
}

}  // namespace
