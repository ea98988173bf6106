#include "vexaView.h"

#include "AxisPalette.h"
#include "EdgeLayers.h"
#include "PlaneRotation.h"
#include "core/CWinApp.h"
#include "core/FrameStats.h"
#include "core/Gdi.h"
#include "vexaDoc.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

IMPLEMENT_DYNCREATE(CVexaView, CView)

BEGIN_MESSAGE_MAP(CVexaView, CView)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

CVexaView::CVexaView() {
    random_.seed(static_cast<unsigned>(std::time(nullptr)));
    for (double& angle : planeAngles)
        angle = Random() * kRandomAmplitude / 32767.0;
    stepsLeft = 0;
    dimension = 0;
    shapeCapacity = kShapeSlots;
    shapeCount = 0;
    for (int s = 0; s < shapeCapacity; ++s)
        shapes[s].visible = 0;
    BuildCube(2);
}

int CVexaView::Random() { return static_cast<int>(random_() >> 17); }

double CVexaView::RandomAngle() { return (Random() * 1.0 / 32767.0 - 0.5) * kRandomAmplitude; }

CVexaDoc* CVexaView::GetDocument() const {
    assert(!m_pDocument || m_pDocument->IsKindOf(RUNTIME_CLASS(CVexaDoc)));
    return static_cast<CVexaDoc*>(m_pDocument);
}

// ---------------------------------------------------------------- the scene

void CVexaView::CornerBits(int index, int* digits, int n) {
    int rest = index;
    for (int b = n - 1; b >= 0; --b) {
        digits[b] = 0;
        if ((1 << b) <= rest) {
            digits[b] = 1;
            rest -= 1 << b;
        }
    }
}

int CVexaView::BitDifferences(const int* a, const int* b, int n) {
    int differences = 0;
    for (int i = 0; i < n; ++i)
        differences += a[i] != b[i];
    return differences;
}

void CVexaView::CopyBits(int* dst, const int* src, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
}

void CVexaView::BuildCube(int n) {
    if (n <= 1 || n > kMaxDimension) return;
    const int corners = static_cast<int>(std::pow(2.0, n));
    const int m = n * corners;

    std::vector<double> cubeVertices(static_cast<std::size_t>(m));
    std::vector<std::pair<int32_t, int32_t>> cubeEdges;
    cubeEdges.reserve(static_cast<std::size_t>(m / 2));
    std::vector<double> axisVertices(static_cast<std::size_t>(n + 1) * n, 0.0);
    std::vector<std::pair<int32_t, int32_t>> axisEdges(static_cast<std::size_t>(n));

    // The neighbours of corner j above it differ from it in one digit that is
    // 0 in j; taking those digits from low to high lists them in ascending
    // order, which is the order of a search over all pairs.
    std::vector<int> digits(static_cast<std::size_t>(n));
    const double root = std::sqrt(static_cast<double>(n));
    for (int j = 0; j < corners; ++j) {
        CornerBits(j, digits.data(), n);
        for (int k = 0; k < n; ++k) {
            const double d = digits[static_cast<std::size_t>(k)];
            cubeVertices[static_cast<std::size_t>(j) * n + k] = ((d - 0.5) + (d - 0.5)) / root;
        }
        for (int b = 0; b < n; ++b)
            if (!digits[static_cast<std::size_t>(b)]) cubeEdges.emplace_back(j, j + (1 << b));
    }
    for (int j = 0; j < n; ++j) {
        axisVertices[static_cast<std::size_t>(j) * n + j] = 1.0;
        axisEdges[static_cast<std::size_t>(j)] = {j, n};
    }
    projected_.reserve(static_cast<std::size_t>(corners));

    // Nothing below can fail: the scene changes all at once.
    Shape& cube = shapes[0];
    cube.vertices = std::move(cubeVertices);
    cube.edges = std::move(cubeEdges);
    cube.vertexCount = corners;
    cube.edgeCount = static_cast<int32_t>(cube.edges.size());
    cube.color = kCubeColor;
    cube.penWidth = 3;
    cube.visible = 1;
    shapeCount = 1;

    Shape& axes = shapes[1];
    axes.vertices = std::move(axisVertices);
    axes.edges = std::move(axisEdges);
    axes.vertexCount = n + 1;
    axes.edgeCount = n;
    axes.color = kAxesColor;
    axes.penWidth = 1;
    axes.visible = 1;
    shapeCount = 2;

    dimension = n;
    ++buildCount_;
}

void CVexaView::RotateVertex(double* x, const double* angles, int n) const {
    int p = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const double theta = angles[p];
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            const double xi = x[i];
            const double xj = x[j];
            x[i] = s * xj + c * xi;
            x[j] = c * xj + s * (-xi);
            ++p;
        }
    }
}

void CVexaView::RotateShape(int slot, const double* angles) {
    // Each plane's cosine and sine are the same for every vertex: compute them once.
    double cosines[kAngleCount];
    double sines[kAngleCount];
    const int planes = dimension * (dimension - 1) / 2;
    for (int p = 0; p < planes; ++p) {
        cosines[p] = std::cos(angles[p]);
        sines[p] = std::sin(angles[p]);
    }
    Shape& shape = shapes[slot];
    PlaneRotation::Apply(shape.vertices.data(), shape.vertexCount, dimension, cosines, sines);
}

void CVexaView::RotateStep() {
    for (int s = 0; s < shapeCount; ++s)
        RotateShape(s, planeAngles);
}

void CVexaView::ScaleVertex(double* x, double factor) const {
    for (int k = 0; k < dimension; ++k)
        x[k] = factor * x[k];
}

void CVexaView::ScaleShape(int slot, double factor) {
    Shape& shape = shapes[slot];
    for (int v = 0; v < shape.vertexCount; ++v)
        ScaleVertex(&shape.vertices[static_cast<std::size_t>(v) * dimension], factor);
}

// ------------------------------------------------------------- the picture

namespace {

int DeviceCoordinate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

int CVexaView::ProjectX(const double* v) { return DeviceCoordinate((v[0] + 1) * 600 / 2 + 100); }
int CVexaView::ProjectY(const double* v) { return DeviceCoordinate((v[1] + 1) * 600 / 2 + 50); }

void CVexaView::DrawScene() {
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return;
    BitBlt(hdc, 0, 0, kSceneWidth, kSceneHeight, nullptr, 0, 0, BLACKNESS);
    for (int s = 0; s < shapeCount; ++s) {
        const Shape& shape = shapes[s];
        if (!shape.visible) continue;
        // Every edge end is a vertex: project each vertex once. The points
        // only ever grow in number: the axes, drawn after the cube, would
        // shrink them, and the next picture would fill them from empty.
        if (projected_.size() < static_cast<std::size_t>(shape.vertexCount))
            projected_.resize(static_cast<std::size_t>(shape.vertexCount));
        for (int v = 0; v < shape.vertexCount; ++v) {
            const double* row = &shape.vertices[static_cast<std::size_t>(v) * dimension];
            projected_[static_cast<std::size_t>(v)] = CPoint{ProjectX(row), ProjectY(row)};
        }
        if (colorByAxis && s < 2) {
            DrawShapeByAxis(hdc, s);
            continue;
        }
        HPEN pen = CreatePen(PS_SOLID, shape.penWidth, shape.color);
        HGDIOBJ previous = SelectObject(hdc, pen);
        // One pen paints the union of the edges, whatever their order. Axis
        // by axis, the edges come with few different shapes on the screen
        // one after the other, and the drawing finds each shape's raster
        // again at once.
        const std::vector<std::pair<int32_t, int32_t>>& edges = s < 2 ? SortEdgesByAxis(s).edges : shape.edges;
        for (int e = 0; e < shape.edgeCount; ++e) {
            const CPoint a = projected_[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].first)];
            const CPoint b = projected_[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].second)];
            MoveToEx(hdc, a.x, a.y, nullptr);
            LineTo(hdc, b.x, b.y);
        }
        // The pen must leave the context before it can be deleted.
        SelectObject(hdc, previous);
        DeleteObject(pen);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kStatusColor);
    char status[96];
    const int length = std::snprintf(status, sizeof status, "dim=%d edges=%d, corners=%d", dimension,
                                     shapes[0].edgeCount, shapes[0].vertexCount);
    TextOutA(hdc, 0, 50, status, length);
    ::ReleaseDC(m_hWnd, hdc);
}

int CVexaView::EdgeAxis(int slot, int edge) const {
    // A cube edge joins two corners whose indices differ in the bit of its
    // axis; the axes shape's edge k is axis k.
    int axis = edge;
    if (slot == 0) {
        const auto& [a, b] = shapes[0].edges[static_cast<std::size_t>(edge)];
        axis = std::countr_zero(static_cast<uint32_t>(a ^ b));
    }
    return axis < dimension ? axis : 0;
}

const CVexaView::EdgesByAxis& CVexaView::SortEdgesByAxis(int slot) {
    EdgesByAxis& sorted = byAxis_[slot];
    const Shape& shape = shapes[slot];
    if (sorted.build == buildCount_ && sorted.edges.size() == static_cast<std::size_t>(shape.edgeCount)) return sorted;
    // A counting sort keeps each axis's edges in their stored order.
    sorted.starts.assign(static_cast<std::size_t>(dimension) + 1, 0);
    for (int e = 0; e < shape.edgeCount; ++e)
        ++sorted.starts[static_cast<std::size_t>(EdgeAxis(slot, e)) + 1];
    for (int k = 0; k < dimension; ++k)
        sorted.starts[static_cast<std::size_t>(k) + 1] += sorted.starts[static_cast<std::size_t>(k)];
    std::vector<int32_t> next(sorted.starts.begin(), sorted.starts.end() - 1);
    sorted.edges.resize(static_cast<std::size_t>(shape.edgeCount));
    for (int e = 0; e < shape.edgeCount; ++e)
        sorted.edges[static_cast<std::size_t>(next[static_cast<std::size_t>(EdgeAxis(slot, e))]++)] =
            shape.edges[static_cast<std::size_t>(e)];
    sorted.build = buildCount_;
    return sorted;
}

const CVexaView::EdgesByDepth& CVexaView::LayerEdgesByDepth(int slot) {
    // The painter's order, coarsely. The third coordinate is the depth (x0
    // runs right and x1 down the screen, so x2 grows away from the viewer).
    // The shape's depth range, from its deepest vertex to its nearest, is
    // cut into kDepthLayers equal slices, and an edge belongs to the slice
    // of its midpoint, (z(a) + z(b)) / 2:
    //     layer = floor((deepest - depth) * (kDepthLayers / (deepest - nearest)))
    // limited to 0 .. kDepthLayers - 1, so the deepest slice is layer 0. A
    // depth that is not a number goes to layer 0 (an infinite one to its end
    // of the range), and a range that is empty or not finite puts every edge
    // in layer 0. The picture is that of painting the layers deepest first
    // (DrawShapeByAxis paints them nearest first, each under what is there
    // already, which gives the same pixels); each layer paints its edges
    // axis by axis, from the axis whose edges are longest in the picture
    // (the first two coordinates) to the one whose are shortest, equal
    // lengths by axis number, each axis's edges in their stored order. Long
    // edges cover much of the picture and would hide the short ones' colours
    // if they were painted over them. For the same reason the edges of an
    // axis at least twice as long as the median axis (for an even n the
    // longer of the middle two) go floor(length / (2 x median length))
    // layers deeper, no deeper than layer 0. That is layers x n pens in all,
    // few enough for each pen's strokes to be batched, while near edges
    // cover deep ones whatever their axis and the colours interleave as the
    // figure turns. Without a third coordinate there is one layer.
    const Shape& shape = shapes[slot];
    const EdgesByAxis& byAxis = SortEdgesByAxis(slot);
    EdgesByDepth& layered = byDepth_[slot];
    const int n = dimension;
    const int layers = n >= 3 ? kDepthLayers : 1;
    static_assert(kDepthLayers <= 256, "a layer number fits 8 bits");

    double deepest = -std::numeric_limits<double>::infinity();
    double nearest = std::numeric_limits<double>::infinity();
    if (layers > 1) {
        layered.depths.resize(static_cast<std::size_t>(shape.vertexCount));
        for (int v = 0; v < shape.vertexCount; ++v) {
            const double z = shape.vertices[static_cast<std::size_t>(v) * n + 2];
            layered.depths[static_cast<std::size_t>(v)] = z;
            if (std::isfinite(z)) {
                deepest = std::max(deepest, z);
                nearest = std::min(nearest, z);
            }
        }
    }
    const double range = deepest - nearest;
    const double scale = range > 0 && std::isfinite(range) ? layers / range : 0.0;

    // An axis's edges are all one vector in the picture; its length is
    // taken from its first edge (0 when it has none or is not a number).
    double length2[kMaxDimension] = {};
    for (int k = 0; k < n; ++k) {
        const auto first = static_cast<std::size_t>(byAxis.starts[static_cast<std::size_t>(k)]);
        if (first == static_cast<std::size_t>(byAxis.starts[static_cast<std::size_t>(k) + 1])) continue;
        const auto& [a, b] = byAxis.edges[first];
        const double* va = &shape.vertices[static_cast<std::size_t>(a) * n];
        const double* vb = &shape.vertices[static_cast<std::size_t>(b) * n];
        const double dx = vb[0] - va[0], dy = vb[1] - va[1];
        length2[k] = dx * dx + dy * dy;
        if (!(length2[k] >= 0)) length2[k] = 0;
    }
    int* const longestFirst = layered.longestFirst;
    for (int k = 0; k < n; ++k)
        longestFirst[k] = k;
    // An insertion sort keeps equal lengths in axis order and, unlike
    // std::stable_sort, needs no buffer: the tick allocates nothing.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && length2[longestFirst[j - 1]] < length2[longestFirst[j]]; --j)
            std::swap(longestFirst[j - 1], longestFirst[j]);
    // An axis whose edges are at least twice as long as the median axis's
    // goes one layer deeper for each time twice that: its edges cover so
    // much that, on top in even a few layers, its colour takes over the
    // picture. Lengths that are not numbers are 0 by now; an infinite ratio
    // and one that is not a number fail the first test below.
    const double median2 = length2[longestFirst[n - 1 - n / 2]];
    int deeper[kMaxDimension] = {};
    if (median2 > 0) {
        for (int k = 0; k < n; ++k) {
            const double times = std::sqrt(length2[k] / median2) / 2;
            deeper[k] = times >= 1 ? (times < layers ? static_cast<int>(times) : layers) : 0;
        }
    }
    layered.layers = layers;
    // Every edge is given its layer below, so the bytes are written once.
    layered.layerOf.resize(byAxis.edges.size());
    if (!(scale > 0)) {
        std::fill(layered.layerOf.begin(), layered.layerOf.end(), uint8_t(0));
        return layered;
    }
    for (int k = 0; k < n; ++k) {
        const auto first = static_cast<std::size_t>(byAxis.starts[static_cast<std::size_t>(k)]);
        const auto last = static_cast<std::size_t>(byAxis.starts[static_cast<std::size_t>(k) + 1]);
        EdgeLayers::Assign(byAxis.edges.data() + first, last - first, layered.depths.data(), deepest, scale, layers - 1,
                           deeper[k], layered.layerOf.data() + first);
    }
    return layered;
}

const CVexaView::StrokeRuns& CVexaView::GroupStrokesByLayer(int slot, const EdgesByAxis& byAxis,
                                                            const EdgesByDepth& layered) {
    // A counting sort of each axis's edges by layer, which keeps each run
    // in stored order. The edges are read once and in order, and so are
    // their ends' points; picking a layer's edges out of an axis's one layer
    // at a time read the points of every eighth edge or so, a cache line
    // each, eight times over.
    // Neighbouring edges mostly share a layer, and counting or placing one
    // waits for the last of its layer to be counted or placed. So an axis's
    // edges are taken as kChains consecutive parts, each counted and placed
    // by its own counters, the parts in step: the waits overlap. A part's
    // edges of a layer follow the earlier parts' edges of that layer, so
    // each run still comes in stored order.
    constexpr int kChains = 4;
    const int n = dimension;
    const int layers = layered.layers;
    StrokeRuns& runs = runs_[slot];
    runs.ends.resize(byAxis.edges.size());
    runs.starts.assign(static_cast<std::size_t>(n) * layers + 1, 0);
    const uint8_t* layerOf = layered.layerOf.data();
    for (int k = 0; k < n; ++k) {
        const int32_t first = byAxis.starts[static_cast<std::size_t>(k)];
        const int32_t last = byAxis.starts[static_cast<std::size_t>(k) + 1];
        // Part c is edges partStart[c] .. partStart[c + 1] - 1; the last
        // part takes what does not divide evenly.
        const int32_t part = (last - first) / kChains;
        int32_t partStart[kChains + 1];
        for (int c = 0; c < kChains; ++c)
            partStart[c] = first + c * part;
        partStart[kChains] = last;
        int32_t next[kChains][kDepthLayers] = {};  // counts, then where each part's next edge of a layer goes
        for (int32_t i = 0; i < part; ++i)
            for (int c = 0; c < kChains; ++c)
                ++next[c][layerOf[partStart[c] + i]];
        for (int32_t i = partStart[kChains - 1] + part; i < last; ++i)
            ++next[kChains - 1][layerOf[i]];
        int32_t start = first;
        for (int layer = 0; layer < layers; ++layer) {
            runs.starts[static_cast<std::size_t>(k) * layers + layer] = start;
            for (int c = 0; c < kChains; ++c) {
                const int32_t count = next[c][layer];
                next[c][layer] = start;
                start += count;
            }
        }
        const auto place = [&](int c, int32_t i) {
            const auto& [a, b] = byAxis.edges[static_cast<std::size_t>(i)];
            runs.ends[static_cast<std::size_t>(next[c][layerOf[i]]++)] = {projected_[static_cast<std::size_t>(a)],
                                                                          projected_[static_cast<std::size_t>(b)]};
        };
        for (int32_t i = 0; i < part; ++i)
            for (int c = 0; c < kChains; ++c)
                place(c, partStart[c] + i);
        for (int32_t i = partStart[kChains - 1] + part; i < last; ++i)
            place(kChains - 1, i);
    }
    runs.starts.back() = static_cast<int32_t>(byAxis.edges.size());
    return runs;
}

void CVexaView::DrawShapeByAxis(HDC hdc, int slot) {
    const Shape& shape = shapes[slot];
    const EdgesByAxis& byAxis = SortEdgesByAxis(slot);
    const EdgesByDepth& layered = LayerEdgesByDepth(slot);
    const StrokeRuns& runs = GroupStrokesByLayer(slot, byAxis, layered);
    const int n = dimension;
    // One pen per axis, selected for each layer's run of that axis's edges,
    // so that the edges of one colour in one layer are painted together.
    HPEN pens[kMaxDimension];
    for (int k = 0; k < n; ++k)
        pens[k] = CreatePen(PS_SOLID, shape.penWidth, AxisPalette::Color(k));
    HGDIOBJ previous{};
    bool selected = false;
    // The layers go nearest first, and in each the axes shortest first,
    // each run painted under those before it: the picture of painting them
    // the other way round, with each pixel written once.
    const BOOL wasUnder = SetPaintUnder(hdc, TRUE);
    for (int layer = layered.layers - 1; layer >= 0; --layer) {
        for (int place = n - 1; place >= 0; --place) {
            const int k = layered.longestFirst[place];
            const auto run = static_cast<std::size_t>(k) * layered.layers + layer;
            const auto first = static_cast<std::size_t>(runs.starts[run]);
            const auto last = static_cast<std::size_t>(runs.starts[run + 1]);
            if (first == last) continue;
            const HGDIOBJ was = SelectObject(hdc, pens[k]);
            if (!selected) previous = was;
            selected = true;
            for (std::size_t i = first; i < last; ++i) {
                const auto& [a, b] = runs.ends[i];
                MoveToEx(hdc, a.x, a.y, nullptr);
                LineTo(hdc, b.x, b.y);
            }
        }
    }
    SetPaintUnder(hdc, wasUnder);
    // The pens must leave the context before they can be deleted.
    if (selected) SelectObject(hdc, previous);
    for (int k = 0; k < n; ++k)
        DeleteObject(pens[k]);
}

// ------------------------------------------------------------------ events

int CVexaView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    SetTimer(kTimerId, kTimerPeriodMs, nullptr);
    FrameStats& stats = FrameStats::instance();
    if (stats.enabled()) stats.setDescription([this] { return "dim=" + std::to_string(dimension); });
    return 0;
}

void CVexaView::OnTimer(UINT_PTR id) {
    if (stepsLeft != 0) {
        RotateStep();
        DrawScene();
        stepsLeft = stepsLeft - 1;
    }
    CView::OnTimer(id);
}

void CVexaView::OnLButtonDown(UINT flags, CPoint point) {
    stepsLeft = stepsLeft > 0 ? 0 : kClickSteps;
    CView::OnLButtonDown(flags, point);
}

void CVexaView::OnPaint() {
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    DrawScene();
    EndPaint(m_hWnd, &ps);
}

void CVexaView::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    bool draw = false;
    if (key == VK_SPACE) {
        stepsLeft = kSpaceSteps;
        for (double& angle : planeAngles)
            angle = RandomAngle();
    } else if (key == VK_LEFT || key == VK_RIGHT) {
        for (double& angle : planeAngles)
            angle = key == VK_LEFT ? kFixedAngle : -kFixedAngle;
        stepsLeft = 1;
    } else if (key == VK_UP || key == VK_DOWN) {
        BuildCube(key == VK_UP ? dimension + 1 : dimension - 1);
        draw = true;
    } else if (key == 'E') {
        shapes[1].visible = 1 - shapes[1].visible;
        draw = true;
    } else if (key == 'Z' || key == 'X') {
        for (int s = 0; s < shapeCount; ++s)
            ScaleShape(s, key == 'Z' ? kGrowFactor : kShrinkFactor);
        draw = true;
    } else if (key == 'Y') {
        for (double& angle : planeAngles)
            angle = angle / kSpeedFactor;
    } else if (key == 'H') {
        for (double& angle : planeAngles)
            angle = angle * kSpeedFactor;
    } else if (key >= '1' && key <= '9') {
        Shape& shape = shapes[key - '1'];
        shape.visible = 1 - shape.visible;
        draw = true;
    }
    if (draw) DrawScene();
    CView::OnKeyDown(key, repeatCount, flags);
}

// --------------------------------------------------------------- printing

void CVexaView::OnDraw(CDC*) { GetDocument(); }

BOOL CVexaView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CVexaView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CVexaView::OnEndPrinting(CDC*, CPrintInfo*) {}
