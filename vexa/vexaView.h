#pragma once
// The view: holds the scene (an n-cube and its axes in n dimensions), turns
// and scales it, draws it, and drives the animation from timer, mouse and keys.
#include "core/CView.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class CVexaDoc;

// One wireframe of the scene.
struct Shape {
    int32_t visible = 0;
    COLORREF color = 0;
    int32_t penWidth = 0;
    int32_t vertexCount = 0;
    int32_t edgeCount = 0;
    std::vector<double> vertices;  // vertexCount x dimension, row-major
    std::vector<std::pair<int32_t, int32_t>> edges;
};

class CVexaView : public CView {
    DECLARE_DYNCREATE(CVexaView)
public:
    CVexaView();

    static constexpr int kShapeSlots = 10;
    static constexpr int kAngleCount = 100;
    // The largest n whose n(n-1)/2 planes all have an angle in planeAngles.
    static constexpr int kMaxDimension = 14;
    static_assert(kMaxDimension * (kMaxDimension - 1) / 2 <= kAngleCount, "every plane needs its own angle");
    static constexpr COLORREF kCubeColor = 0x00C800;
    static constexpr COLORREF kAxesColor = 0x3C3C3C;
    static constexpr COLORREF kStatusColor = 0x008000;
    static constexpr int kSceneWidth = 1400;
    static constexpr int kSceneHeight = 1000;
    static constexpr UINT_PTR kTimerId = 0;
    static constexpr UINT kTimerPeriodMs = 10;
    static constexpr int kClickSteps = 10000;
    static constexpr int kSpaceSteps = 100000;
    static constexpr double kFixedAngle = 0.01;
    static constexpr double kRandomAmplitude = -0.05;
    static constexpr double kSpeedFactor = 1.5;
    static constexpr double kGrowFactor = 1.5;
    static constexpr double kShrinkFactor = 2.0 / 3.0;

    // Scene state.
    int32_t dimension = 0;
    Shape shapes[kShapeSlots];
    int32_t shapeCount = 0;
    int32_t shapeCapacity = 0;
    int32_t stepsLeft = 0;
    double planeAngles[kAngleCount] = {};

    // Rebuilds the cube (slot 0) and the axes (slot 1) for dimension n,
    // unrotated and at unit size, both visible. n below 2 or above
    // kMaxDimension changes nothing. The new arrays are complete before the
    // old ones are dropped, so running out of memory leaves the scene whole.
    void BuildCube(int n);
    static void CornerBits(int index, int* digits, int n);
    static int BitDifferences(const int* a, const int* b, int n);
    static void CopyBits(int* dst, const int* src, int n);

    // One animation step: every shape in use turns once in every plane.
    void RotateStep();
    void RotateShape(int slot, const double* angles);
    void RotateVertex(double* x, const double* angles, int n) const;
    void ScaleShape(int slot, double factor);
    void ScaleVertex(double* x, double factor) const;

    // Paints the whole scene and the status line into the view window.
    void DrawScene();
    // Off (the default): each shape in its own colour. On: the edges of the
    // cube and the axes that run along axis k are drawn in AxisPalette colour
    // k, each shape in the painter's order by depth along the third
    // coordinate: its depth range cut into kDepthLayers equal layers (an edge
    // is in the layer of its midpoint), the deepest layer first, and within
    // a layer axis by axis, the axis with the longest edges in the picture
    // first; an axis whose edges are at least twice as long as the median
    // axis's is drawn a layer deeper for each time twice (see
    // LayerEdgesByDepth). So near edges cover deep ones whatever their axis,
    // and long edges do not hide short ones. With two dimensions there is no
    // depth: one layer. The cube is still drawn before the axes.
    bool colorByAxis = false;
    // Measured on turned 10-, 12- and 14-cubes: with 4 layers the largest
    // colour still covers up to 44 % of the lit pixels, with 8 mostly 15 to
    // 22 % (mostly 12 to 16 % with the longest axes first in each layer); 16
    // layers gave no better shares and cost n more pens a layer. Sending the
    // long axes deeper brought the few poses where one colour still covered
    // over a quarter (a long axis spanning the gap between the halves of a
    // 10-cube) down to at most 23 %.
    static constexpr int kDepthLayers = 8;
    // The axis an edge of slot 0 (the cube) or slot 1 (the axes) runs along.
    int EdgeAxis(int slot, int edge) const;
    // Device coordinates of a vertex: truncated toward zero; a value beyond
    // the 32-bit range is clamped to it, and NaN becomes 0.
    static int ProjectX(const double* v);
    static int ProjectY(const double* v);

    // A pseudo-random integer uniform in 0 .. 32767.
    int Random();
    // A plane's angle per step as the Space key draws it: uniform within half
    // of kRandomAmplitude either side of 0.
    double RandomAngle();
    void SeedRandom(unsigned seed) { random_.seed(seed); }

    CVexaDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    // A copy of a shape's edges grouped by axis, kept until the next
    // rebuild; read straight through, it costs no more than the shape's own.
    struct EdgesByAxis {
        int build = -1;                                  // buildCount_ when made
        std::vector<std::pair<int32_t, int32_t>> edges;  // axis 0's edges, then axis 1's, ...
        std::vector<int32_t> starts;                     // dimension + 1 offsets into edges
    };
    const EdgesByAxis& SortEdgesByAxis(int slot);
    // What the painter's order by depth needs of a shape, made afresh for
    // every picture: each edge's depth layer and the axes' order in a layer.
    struct EdgesByDepth {
        int layers = 1;
        int longestFirst[kMaxDimension] = {};  // the axes, longest edges in the picture first
        std::vector<uint8_t> layerOf;          // per edge of EdgesByAxis: its layer, 0 the deepest
        std::vector<double> depths;            // per vertex: its third coordinate
    };
    const EdgesByDepth& LayerEdgesByDepth(int slot);
    // The ends of a shape's edges as DrawShapeByAxis paints them, made afresh
    // for every picture: axis 0's edges of layer 0, of layer 1, ..., then
    // axis 1's, each run in the edges' stored order.
    struct StrokeRuns {
        std::vector<std::pair<CPoint, CPoint>> ends;
        std::vector<int32_t> starts;  // dimension x layers + 1 offsets into ends, run k * layers + layer
    };
    const StrokeRuns& GroupStrokesByLayer(int slot, const EdgesByAxis& byAxis, const EdgesByDepth& layered);
    void DrawShapeByAxis(HDC hdc, int slot);

    std::mt19937 random_;
    int buildCount_ = 0;
    EdgesByAxis byAxis_[2];
    // One of each per shape coloured by axis, so that the other shape's
    // much smaller ones do not shrink them and the next picture fill them
    // again from empty.
    EdgesByDepth byDepth_[2];
    StrokeRuns runs_[2];
    std::vector<CPoint> projected_;  // per-vertex device points, reused by DrawScene
};
