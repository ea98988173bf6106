// The picture DrawScene paints into the view's surface.
#include "vexaView.h"

#include "AxisPalette.h"

#include <gtest/gtest.h>

#include "gdi/DeviceContext.h"
#include "gdi/GlyphFont.h"
#include "gdi/LineRasterizer.h"
#include "gdi/WideLineSpans.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kCube = 0x00C800;  // pixels are 0x00RRGGBB
constexpr uint32_t kAxes = 0x3C3C3C;
constexpr uint32_t kStatus = 0x008000;

struct DrawnView : CVexaView {
    DrawnView(int width = 1600, int height = 1100) { CreateOffscreen(width, height); }
    uint32_t at(int x, int y) { return surface().pixel(x, y); }
    int count(uint32_t pixel, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y) == pixel;
        return n;
    }
};

TEST(DrawScene, InitialSquareAxesAndStatusLine) {
    DrawnView view;
    view.DrawScene();
    for (auto [x, y] : {std::pair{187, 137}, {612, 137}, {187, 562}, {612, 562}, {400, 137}, {187, 300}})
        EXPECT_EQ(view.at(x, y), kCube) << x << "," << y;
    // Width 3: one pixel either side of the edge, not two.
    EXPECT_EQ(view.at(400, 136), kCube);
    EXPECT_EQ(view.at(400, 138), kCube);
    EXPECT_EQ(view.at(400, 135), 0u);
    EXPECT_EQ(view.at(400, 139), 0u);
    // The axes run to the origin and are drawn over the cube.
    for (int x = 401; x <= 700; ++x)
        ASSERT_EQ(view.at(x, 350), kAxes) << x;
    for (int y = 351; y <= 650; ++y)
        ASSERT_EQ(view.at(400, y), kAxes) << y;
    EXPECT_EQ(view.at(612, 350), kAxes);
    EXPECT_EQ(view.at(400, 349), 0u);
    // Black inside and up to the edge of the cleared area; window colour beyond it.
    EXPECT_EQ(view.at(300, 250), 0u);
    EXPECT_EQ(view.at(1399, 999), 0u);
    EXPECT_EQ(view.at(1400, 500), 0x00FFFFFFu);
    EXPECT_EQ(view.at(500, 1000), 0x00FFFFFFu);
    // The status line: green text starting near (0, 50).
    const int text = view.count(kStatus, 0, 50, 250, 70);
    EXPECT_GT(text, 100);
    EXPECT_EQ(view.count(kStatus, 0, 0, 1400, 48), 0);
    EXPECT_EQ(view.count(kStatus, 0, 72, 1400, 1000), 0);
}

TEST(DrawScene, ThreeCubeUnrotatedIsASquare) {
    DrawnView view;
    view.BuildCube(3);
    view.DrawScene();
    for (auto [x, y] : {std::pair{226, 176}, {573, 176}, {226, 523}, {573, 523}})
        EXPECT_EQ(view.at(x, y), kCube) << x << "," << y;
}

TEST(DrawScene, HiddenCubeDrawsNothingButIsStillCounted) {
    DrawnView shown;
    shown.BuildCube(4);
    shown.DrawScene();
    DrawnView hidden;
    hidden.BuildCube(4);
    hidden.shapes[0].visible = 0;
    hidden.DrawScene();
    EXPECT_EQ(hidden.count(kCube, 0, 0, 1400, 1000), 0);
    EXPECT_GT(hidden.count(kAxes, 0, 0, 1400, 1000), 0);
    // Same status text ("dim=4 edges=32, corners=16") pixel for pixel.
    for (int y = 50; y < 70; ++y)
        for (int x = 0; x < 250; ++x)
            ASSERT_EQ(hidden.at(x, y) == kStatus, shown.at(x, y) == kStatus) << x << "," << y;
}

TEST(DrawScene, StatusTextFollowsTheCounts) {
    DrawnView two;
    two.DrawScene();
    DrawnView six;
    six.BuildCube(6);
    six.shapes[0].visible = six.shapes[1].visible = 0;
    six.DrawScene();
    two.shapes[0].visible = two.shapes[1].visible = 0;
    two.DrawScene();
    EXPECT_NE(two.count(kStatus, 0, 50, 300, 70), six.count(kStatus, 0, 50, 300, 70));
}

TEST(DrawScene, ProjectionTruncatesTowardZeroAndClamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x0, x1;
        int px, py;
    } cases[] = {
        {"origin", 0, 0, 400, 350},
        {"corner", -1, -1, 100, 50},
        {"toward zero", -1.336666, -1.1699, 0, 0},  // -0.9998 and -0.97 truncate to 0
        {"negative", -2, -2, -200, -250},
        {"huge", 1e300, -1e300, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
        {"infinite", inf, -inf, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
        {"not a number", nan, nan, 0, 0},
    };
    for (const Case& c : cases) {
        const double v[2] = {c.x0, c.x1};
        EXPECT_EQ(CVexaView::ProjectX(v), c.px) << c.name;
        EXPECT_EQ(CVexaView::ProjectY(v), c.py) << c.name;
    }
}

TEST(DrawScene, EnormousAndBrokenCoordinatesStillDraw) {
    DrawnView view;
    view.BuildCube(3);
    for (int i = 0; i < 700; ++i)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, 1.5);  // overflows to infinity
    view.shapes[0].vertices[0] = std::numeric_limits<double>::quiet_NaN();
    view.DrawScene();
    EXPECT_GT(view.count(kStatus, 0, 50, 250, 70), 100);
}

TEST(DrawScene, PensAreReleased) {
    DrawnView view;
    const size_t before = PenTable::instance().livePens();
    view.DrawScene();
    view.DrawScene();
    EXPECT_EQ(PenTable::instance().livePens(), before);
}

// A wide line the plain way: every row of its band, from its top to its
// bottom, cut to the surface afterwards.
void PlainWideLine(const PixelView& surface, int x0, int y0, int x1, int y1, int width, uint32_t pixel) {
    WideLineSpans band(x0, y0, x1, y1, width);
    const int64_t first = std::max<int64_t>(band.top(), 0);
    const int64_t last = std::min<int64_t>(band.bottom(), surface.height - 1);
    if (first > last) return;
    band.seek(first);
    for (int64_t y = first; y <= last; ++y, band.next()) {
        int64_t left, right;
        if (!band.span(left, right)) continue;
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, surface.width - 1); ++x)
            surface.at(static_cast<int>(x), static_cast<int>(y)) = pixel;
    }
}

// The squared length in the picture (first two coordinates) of each axis of
// a shape: that of its first edge, 0 when it has none or it is not a number.
std::vector<double> AxisLengths2(const CVexaView& view, int slot) {
    const Shape& shape = view.shapes[slot];
    const int n = view.dimension;
    std::vector<double> length2(static_cast<size_t>(n), -1);
    for (size_t e = 0; e < shape.edges.size(); ++e) {
        const int axis = view.EdgeAxis(slot, static_cast<int>(e));
        if (length2[static_cast<size_t>(axis)] >= 0) continue;
        const auto [a, b] = shape.edges[e];
        const double dx = shape.vertices[static_cast<size_t>(b) * n] - shape.vertices[static_cast<size_t>(a) * n];
        const double dy =
            shape.vertices[static_cast<size_t>(b) * n + 1] - shape.vertices[static_cast<size_t>(a) * n + 1];
        const double l = dx * dx + dy * dy;
        length2[static_cast<size_t>(axis)] = l >= 0 ? l : 0;
    }
    for (double& l : length2)
        l = std::max(l, 0.0);
    return length2;
}

// The layer of each edge of a shape coloured by axis: the shape's vertices'
// third coordinates span [nearest, deepest], cut into kDepthLayers equal
// slices, deepest first; an edge is in the slice of its midpoint, less one
// for each time its axis is twice as long as the median axis (of the n
// lengths in increasing order, number n / 2 from 0), but not below 0.
std::vector<int> DepthLayers(const CVexaView& view, int slot) {
    const Shape& shape = view.shapes[slot];
    std::vector<int> layers(shape.edges.size(), 0);
    const int n = view.dimension;
    if (n < 3) return layers;
    double deepest = -std::numeric_limits<double>::infinity(), nearest = std::numeric_limits<double>::infinity();
    for (int v = 0; v < shape.vertexCount; ++v) {
        const double z = shape.vertices[static_cast<size_t>(v) * n + 2];
        if (!std::isfinite(z)) continue;
        deepest = std::max(deepest, z);
        nearest = std::min(nearest, z);
    }
    const double range = deepest - nearest;
    if (!(range > 0) || !std::isfinite(range)) return layers;
    const std::vector<double> length2 = AxisLengths2(view, slot);
    std::vector<double> increasing = length2;
    std::sort(increasing.begin(), increasing.end());
    const double median = std::sqrt(increasing[static_cast<size_t>(n / 2)]);
    const double scale = CVexaView::kDepthLayers / range;
    for (size_t e = 0; e < shape.edges.size(); ++e) {
        const auto [a, b] = shape.edges[e];
        const double depth =
            (shape.vertices[static_cast<size_t>(a) * n + 2] + shape.vertices[static_cast<size_t>(b) * n + 2]) / 2;
        const double t = (deepest - depth) * scale;
        if (t >= CVexaView::kDepthLayers) {
            layers[e] = CVexaView::kDepthLayers - 1;
        } else if (t > 0) {
            layers[e] = static_cast<int>(t);
        }
        const double length = std::sqrt(length2[static_cast<size_t>(view.EdgeAxis(slot, static_cast<int>(e)))]);
        for (double twice = 2 * median; median > 0 && length >= twice && layers[e] > 0; twice += 2 * median)
            --layers[e];
    }
    return layers;
}

// The axes of a shape, those whose edges are longest in the picture first,
// equal lengths by axis number.
std::vector<int> AxesLongestFirst(const CVexaView& view, int slot) {
    const std::vector<double> length2 = AxisLengths2(view, slot);
    const int n = view.dimension;
    std::vector<int> axes(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        axes[static_cast<size_t>(k)] = k;
    // A stable order by length, written out so that no buffer is needed.
    for (size_t i = 1; i < axes.size(); ++i)
        for (size_t j = i; j > 0 && length2[static_cast<size_t>(axes[j - 1])] < length2[static_cast<size_t>(axes[j])];
             --j)
            std::swap(axes[j - 1], axes[j]);
    return axes;
}

// The picture drawn the plain way: the whole area filled, every edge drawn on
// its own, the status line on top. Coloured by axis, each shape's edges go
// layer by layer, deepest first, and within a layer axis by axis, longest
// first, an edge's axis found by the corners' differing bit (the axes shape:
// edge k is axis k).
std::vector<uint32_t> PlainPicture(CVexaView& view, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x00FFFFFF);
    PixelView surface{pixels.data(), width, height, width};
    for (int y = 0; y < std::min(height, 1000); ++y)
        for (int x = 0; x < std::min(width, 1400); ++x)
            surface.at(x, y) = 0;
    for (int s = 0; s < view.shapeCount; ++s) {
        const Shape& shape = view.shapes[s];
        if (!shape.visible) continue;
        const int passes = view.colorByAxis ? view.dimension : 1;
        const int layerCount = view.colorByAxis && view.dimension >= 3 ? CVexaView::kDepthLayers : 1;
        const std::vector<int> layers = DepthLayers(view, s);
        const std::vector<int> order = view.colorByAxis ? AxesLongestFirst(view, s) : std::vector<int>{};
        for (int layer = 0; layer < layerCount; ++layer) {
            for (int pass = 0; pass < passes; ++pass) {
                const int axis = view.colorByAxis ? order[static_cast<size_t>(pass)] : 0;
                for (size_t e = 0; e < shape.edges.size(); ++e) {
                    const auto [a, b] = shape.edges[e];
                    COLORREF color = shape.color;
                    if (view.colorByAxis) {
                        const int edgeAxis =
                            s == 0 ? std::countr_zero(static_cast<unsigned>(a ^ b)) : static_cast<int>(e);
                        if (edgeAxis != axis || layers[e] != layer) continue;
                        color = AxisPalette::Color(axis);
                    }
                    const double* va = &shape.vertices[static_cast<size_t>(a) * view.dimension];
                    const double* vb = &shape.vertices[static_cast<size_t>(b) * view.dimension];
                    const int x0 = CVexaView::ProjectX(va), y0 = CVexaView::ProjectY(va);
                    const int x1 = CVexaView::ProjectX(vb), y1 = CVexaView::ProjectY(vb);
                    if (shape.penWidth > 1) {
                        PlainWideLine(surface, x0, y0, x1, y1, shape.penWidth, PixelFromColorRef(color));
                    } else {
                        DrawThinLine(surface, x0, y0, x1, y1, PixelFromColorRef(color));
                    }
                }
            }
        }
    }
    char status[96];
    std::snprintf(status, sizeof status, "dim=%d edges=%d, corners=%d", view.dimension, view.shapes[0].edgeCount,
                  view.shapes[0].vertexCount);
    GlyphFont::defaultFont().draw(surface, 0, 50, status, kStatus);
    return pixels;
}

// Frame after frame of a turning scene, the fast drawing (batched strokes,
// stamps, fills that redo only what changed) equals the plain one exactly,
// in one colour and coloured by axis.
TEST(DrawScene, TurningScenesMatchThePlainDrawingPixelForPixel) {
    for (bool byAxis : {false, true}) {
        for (int n : {3, 6, 10, 13, 14}) {
            DrawnView view;
            view.colorByAxis = byAxis;
            std::mt19937 random(static_cast<unsigned>(n));
            std::uniform_real_distribution<double> angle(-0.025, 0.025);
            for (double& a : view.planeAngles)
                a = angle(random);
            view.BuildCube(n);
            for (int frame = 0; frame < 6; ++frame) {
                for (int step = 0; step < 7; ++step)
                    view.RotateStep();
                if (frame == 3)
                    for (int s = 0; s < view.shapeCount; ++s)
                        view.ScaleShape(s, 1.5);
                view.DrawScene();
                const std::vector<uint32_t> plain = PlainPicture(view, 1600, 1100);
                const uint32_t* drawn = view.surface().data();
                size_t differ = 0;
                for (size_t i = 0; i < plain.size(); ++i)
                    differ += plain[i] != drawn[i];
                ASSERT_EQ(differ, 0u) << "n=" << n << " frame " << frame << (byAxis ? " by axis" : "");
            }
        }
    }
}

// Enlarged (Z pressed k times) and on a surface no larger than the scene
// (so that each picture clears all of it), often smaller, so that much of
// the figure lies off it, picture after picture: the fast
// drawing leaves out strokes and pieces of strokes it finds already drawn,
// remembers what it drew from one picture to the next and splits long
// strokes between two threads, and still equals the plain drawing.
TEST(DrawScene, EnlargedAndCutScenesMatchThePlainDrawingPixelForPixel) {
    const struct {
        int n, presses, width, height;
        bool byAxis;
    } cases[] = {
        {14, 0, 700, 450, false},   {14, 2, 1400, 1000, false},  {14, 4, 1400, 1000, false}, {14, 6, 700, 450, false},
        {12, 8, 1400, 1000, false}, {14, 12, 1400, 1000, false}, {10, 4, 1400, 1000, true},  {10, 9, 700, 450, true},
        {12, 0, 320, 260, true},    {14, 5, 1400, 1000, true},   {14, 10, 700, 450, true},
    };
    for (const auto& c : cases) {
        DrawnView view(c.width, c.height);
        view.colorByAxis = c.byAxis;
        std::mt19937 random(static_cast<unsigned>(c.n * 100 + c.presses));
        std::uniform_real_distribution<double> angle(-0.025, 0.025);
        for (double& a : view.planeAngles)
            a = angle(random);
        view.BuildCube(c.n);
        for (int press = 0; press < c.presses; ++press)
            for (int s = 0; s < view.shapeCount; ++s)
                view.ScaleShape(s, CVexaView::kGrowFactor);
        for (int frame = 0; frame < 3; ++frame) {
            for (int step = 0; step < 3; ++step)
                view.RotateStep();
            view.DrawScene();
            const std::vector<uint32_t> plain = PlainPicture(view, c.width, c.height);
            const uint32_t* drawn = view.surface().data();
            size_t differ = 0;
            for (size_t i = 0; i < plain.size(); ++i)
                differ += plain[i] != drawn[i];
            ASSERT_EQ(differ, 0u) << "n=" << c.n << " Z x" << c.presses << " on " << c.width << "x" << c.height
                                  << (c.byAxis ? " by axis" : "") << ", frame " << frame;
        }
    }
}

uint32_t AxisPixel(int axis) { return PixelFromColorRef(AxisPalette::Color(axis)); }

// A 3-cube in an oblique view: the near square (x2 = -0.5) down and left of
// the deep one (x2 = +0.5), joined by the axis-2 edges. Coloured by axis, the
// nearer edge is on top where two cross, whatever their axes; the near
// square's edges lie in the nearest layer, the deep square's in the deepest,
// the axis-2 edges in between. Within a layer the axes go longest first:
// axes 0 and 1 are 150 pixels long, axis 2 about 106.
TEST(DrawScene, ColouredByAxisTheNearerEdgeIsOnTop) {
    DrawnView view;
    view.colorByAxis = true;
    view.BuildCube(3);
    std::vector<double>& v = view.shapes[0].vertices;
    for (int corner = 0; corner < 8; ++corner) {
        const int b0 = corner & 1, b1 = (corner >> 1) & 1, b2 = corner >> 2;
        v[static_cast<size_t>(corner) * 3 + 0] = -0.5 + 0.5 * b0 + 0.25 * b2;   // x 250 .. 400, deep +75
        v[static_cast<size_t>(corner) * 3 + 1] = -0.25 + 0.5 * b1 - 0.25 * b2;  // y 275 .. 425, deep -75
        v[static_cast<size_t>(corner) * 3 + 2] = -0.5 + b2;
    }
    view.shapes[1].visible = 0;
    view.DrawScene();
    const struct {
        int x, y, axis;
        const char* what;
    } cases[] = {
        {325, 275, 0, "near axis-0 edge over a deep axis-1 edge"},
        {400, 350, 1, "near axis-1 edge over a deep axis-0 edge"},
        {287, 238, 2, "an axis-2 edge, between the squares"},
        {475, 200, 2, "deep corner: the axis-2 edge over the deep square's edges"},
        {250, 275, 1, "near corner: axes 0 and 1 are as long, so by number: axis 1 is last"},
        {400, 275, 1, "near corner where the axis-2 edge starts"},
        {325, 425, 0, "near bottom edge"},
        {475, 275, 1, "deep right edge"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.at(c.x, c.y), AxisPixel(c.axis)) << c.what;
    // Nothing keeps the one-colour look.
    EXPECT_EQ(view.count(kCube, 0, 0, 1400, 1000), 0);
    // The status line is unchanged and on top.
    EXPECT_GT(view.count(kStatus, 0, 50, 250, 70), 100);
}

// From ten dimensions up the figure is dense; drawn by depth, every axis
// still shows: no colour covers more than a quarter of the lit pixels and
// all but two cover at least 1 % each. (The turned figure: an unturned one
// is a square with every other axis seen end on.) In the last two poses a
// few axes are much longer than the rest: one spans the gap between the
// figure's two halves, or three are long.
TEST(DrawScene, ColouredByAxisEveryAxisShows) {
    const struct {
        int n;
        unsigned seed;
        int steps;
    } cases[] = {{10, 1, 60}, {10, 4, 500}, {12, 2, 60}, {12, 3, 500}, {14, 2, 60},
                 {14, 5, 60}, {14, 7, 500}, {10, 6, 60}, {10, 20, 300}};
    for (const auto& c : cases) {
        DrawnView view;
        view.colorByAxis = true;
        // As vexa-picture --seed turns it: the Space key's angles.
        view.SeedRandom(c.seed);
        for (double& angle : view.planeAngles)
            angle = (view.Random() * 1.0 / 32767.0 - 0.5) * CVexaView::kRandomAmplitude;
        view.BuildCube(c.n);
        for (int step = 0; step < c.steps; ++step)
            view.RotateStep();
        view.DrawScene();
        std::vector<int> counts(static_cast<size_t>(c.n), 0);
        int lit = 0;
        for (int y = 0; y < CVexaView::kSceneHeight; ++y) {
            for (int x = 0; x < CVexaView::kSceneWidth; ++x) {
                const uint32_t p = view.at(x, y);
                if (p == 0 || p == kStatus) continue;
                ++lit;
                for (int k = 0; k < c.n; ++k)
                    counts[static_cast<size_t>(k)] += p == AxisPixel(k);
            }
        }
        ASSERT_GT(lit, 10000);
        int top = 0, shown = 0;
        for (int k = 0; k < c.n; ++k) {
            top = std::max(top, counts[static_cast<size_t>(k)]);
            shown += counts[static_cast<size_t>(k)] * 100 >= lit;
        }
        EXPECT_LE(top * 4, lit) << "n=" << c.n << " seed " << c.seed << " steps " << c.steps;
        EXPECT_GE(shown, c.n - 2) << "n=" << c.n << " seed " << c.seed << " steps " << c.steps;
    }
}

TEST(DrawScene, AxisColoursAreDistinctAndVisibleOnBlack) {
    for (int a = 0; a < AxisPalette::kColors; ++a) {
        const uint32_t p = AxisPixel(a);
        // Relative luminance well above black's.
        EXPECT_GT(0.2126 * (p >> 16) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF), 60.0) << a;
        for (int b = 0; b < a; ++b)
            EXPECT_NE(p, AxisPixel(b)) << a << " " << b;
    }
}

}  // namespace
