// The scene's work per step, each beside the straightforward version:
// building the cube, one rotation step, one DrawScene and a whole tick.
#include "EdgeLayers.h"
#include "vexaView.h"

#include "gdi/DeviceContext.h"
#include "gdi/LineRasterizer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kPoseSteps = 50;

// A view of dimension n at a turned pose: fixed random angles, 50 steps.
struct PosedView : CVexaView {
    explicit PosedView(int n) {
        CreateOffscreen(kSceneWidth, kSceneHeight);
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> angle(-0.025, 0.025);
        for (double& a : planeAngles)
            a = angle(random);
        BuildCube(n);
        for (int s = 0; s < kPoseSteps; ++s)
            RotateStep();
    }
};

void Dimensions(benchmark::internal::Benchmark* b) {
    for (int n : {4, 8, 10, 12, 13, 14})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

// Building as it was first written: a digit table, and every pair of corners
// compared digit by digit with the second corner's digits recomputed.
void BuildLiteral(int n, std::vector<double>& vertices, std::vector<std::pair<int32_t, int32_t>>& edges) {
    const int corners = static_cast<int>(std::pow(2.0, n));
    const int m = n * corners;
    std::vector<int> a(n), b(n), table(static_cast<size_t>(corners) * n);
    std::vector<std::pair<int32_t, int32_t>> found;
    found.reserve(m / 2);
    for (int j = 0; j < corners; ++j) {
        CVexaView::CornerBits(j, a.data(), n);
        CVexaView::CopyBits(&table[static_cast<size_t>(j) * n], a.data(), n);
        for (int k = j + 1; k < corners; ++k) {
            CVexaView::CornerBits(k, b.data(), n);
            if (CVexaView::BitDifferences(a.data(), b.data(), n) == 1) found.emplace_back(j, k);
        }
    }
    vertices.assign(static_cast<size_t>(m), 0.0);
    for (int j = 0; j < corners; ++j)
        for (int k = 0; k < n; ++k) {
            const double d = table[static_cast<size_t>(j) * n + k];
            vertices[static_cast<size_t>(j) * n + k] = ((d - 0.5) + (d - 0.5)) / std::sqrt(static_cast<double>(n));
        }
    edges = std::move(found);
}

void BM_BuildCube(benchmark::State& state) {
    CVexaView view;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        view.BuildCube(n);
        benchmark::DoNotOptimize(view.shapes[0].edges.data());
    }
}
BENCHMARK(BM_BuildCube)->Apply(Dimensions);

void BM_BuildCubeLiteral(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> vertices;
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (auto _ : state) {
        BuildLiteral(n, vertices, edges);
        benchmark::DoNotOptimize(edges.data());
    }
}
BENCHMARK(BM_BuildCubeLiteral)->Apply(Dimensions)->Iterations(1);

void BM_RotateStep(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        view.RotateStep();
        benchmark::DoNotOptimize(view.shapes[0].vertices.data());
    }
}
BENCHMARK(BM_RotateStep)->Apply(Dimensions);

void BM_RotateStepLiteral(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    const int n = view.dimension;
    for (auto _ : state) {
        for (int s = 0; s < view.shapeCount; ++s)
            for (int v = 0; v < view.shapes[s].vertexCount; ++v)
                view.RotateVertex(&view.shapes[s].vertices[static_cast<size_t>(v) * n], view.planeAngles, n);
        benchmark::DoNotOptimize(view.shapes[0].vertices.data());
    }
}
BENCHMARK(BM_RotateStepLiteral)->Apply(Dimensions);

void BM_DrawScene(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
BENCHMARK(BM_DrawScene)->Apply(Dimensions);

// Zoomed in as far as 40 presses of Z take it, every edge crosses the whole
// area; a frame must still take about as long as an unzoomed one.
void BM_DrawSceneZoomed(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (int press = 0; press < state.range(1); ++press)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, CVexaView::kGrowFactor);
    for (auto _ : state) {
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
BENCHMARK(BM_DrawSceneZoomed)->ArgsProduct({{10, 14}, {5, 10, 15, 20, 40}})->Unit(benchmark::kMillisecond);

// One animation step (turn and draw) with the figure enlarged 1.5^k times,
// as k presses of Z leave it, for every k a user is likely to reach. The
// drawing may use a second thread: Time is the wall time of a step, CPU the
// calling thread's.
void TickZoomed(benchmark::State& state, bool byAxis) {
    PosedView view(static_cast<int>(state.range(0)));
    view.colorByAxis = byAxis;
    for (int press = 0; press < state.range(1); ++press)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, CVexaView::kGrowFactor);
    for (int warm = 0; warm < 3; ++warm) {
        view.RotateStep();
        view.DrawScene();
    }
    for (auto _ : state) {
        view.RotateStep();
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
void BM_TickZoomed(benchmark::State& state) { TickZoomed(state, false); }
BENCHMARK(BM_TickZoomed)
    ->ArgsProduct({{10, 12, 14}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same, coloured by axis: a hundred pens or more painted under each other.
void BM_TickZoomedColoredByAxis(benchmark::State& state) { TickZoomed(state, true); }
BENCHMARK(BM_TickZoomedColoredByAxis)
    ->ArgsProduct({{10, 12, 14}, {0, 2, 4, 6, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same step drawn the straightforward way, the yardstick for the rows
// above: the area cleared, then every edge's rows written straight into the
// surface one edge after another.
void BM_TickZoomedPlain(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (int press = 0; press < state.range(1); ++press)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, CVexaView::kGrowFactor);
    PixelBuffer& surface = view.surface();
    const PixelView pixels = surface.view();
    const int n = view.dimension;
    for (auto _ : state) {
        view.RotateStep();
        surface.erase(0);
        for (int s = 0; s < view.shapeCount; ++s) {
            const Shape& shape = view.shapes[s];
            const uint32_t ink = PixelFromColorRef(shape.color);
            for (const auto& [a, b] : shape.edges) {
                const double* va = &shape.vertices[static_cast<size_t>(a) * n];
                const double* vb = &shape.vertices[static_cast<size_t>(b) * n];
                DrawWideLine(pixels, CVexaView::ProjectX(va), CVexaView::ProjectY(va), CVexaView::ProjectX(vb),
                             CVexaView::ProjectY(vb), shape.penWidth, ink);
            }
        }
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_TickZoomedPlain)->ArgsProduct({{10, 14}, {0, 4, 8, 12}})->Unit(benchmark::kMillisecond)->Iterations(3);

// The same edges and axes with a general-purpose painter: aliased, round caps.
void BM_DrawScenePainter(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    QImage image(CVexaView::kSceneWidth, CVexaView::kSceneHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(0, 0, CVexaView::kSceneWidth, CVexaView::kSceneHeight, Qt::black);
        for (int s = 0; s < view.shapeCount; ++s) {
            const Shape& shape = view.shapes[s];
            QPen pen(QColor(GetRValue(shape.color), GetGValue(shape.color), GetBValue(shape.color)));
            pen.setWidth(shape.penWidth);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            for (const auto& [a, b] : shape.edges) {
                const double* va = &shape.vertices[static_cast<size_t>(a) * view.dimension];
                const double* vb = &shape.vertices[static_cast<size_t>(b) * view.dimension];
                painter.drawLine(CVexaView::ProjectX(va), CVexaView::ProjectY(va), CVexaView::ProjectX(vb),
                                 CVexaView::ProjectY(vb));
            }
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawScenePainter)->Apply(Dimensions);

void BM_Tick(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        view.RotateStep();
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
BENCHMARK(BM_Tick)->Apply(Dimensions);

// The same tick as the window runs it: every 10 ms, the processor idle in
// between (here 6 ms, about what a window at 100 steps a second leaves).
// Against BM_Tick it shows what waking from idle costs a step on this
// machine: caches and clock that have gone cold, not work vexa does.
void BM_TickAfterIdle(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        state.ResumeTiming();
        view.RotateStep();
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
BENCHMARK(BM_TickAfterIdle)->Arg(14)->Unit(benchmark::kMicrosecond);

// The same tick with the edges coloured by axis: painted by depth, one pen
// per axis in each of CVexaView::kDepthLayers layers, instead of one pen.
void BM_TickColoredByAxis(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    view.colorByAxis = true;
    for (auto _ : state) {
        view.RotateStep();
        view.DrawScene();
        benchmark::DoNotOptimize(view.surface().data());
    }
}
BENCHMARK(BM_TickColoredByAxis)->Apply(Dimensions);

// The depth layer of every edge of the cube, as the coloured tick finds
// them (the edges grouped by axis, each axis's in their stored order),
// several edges at a time and one at a time (the yardstick).
template <bool kOneByOne>
void EdgeLayersOfCube(benchmark::State& state) {
    PosedView view(static_cast<int>(state.range(0)));
    const int n = view.dimension;
    const Shape& cube = view.shapes[0];
    std::vector<double> depths(static_cast<size_t>(cube.vertexCount));
    for (size_t v = 0; v < depths.size(); ++v)
        depths[v] = cube.vertices[v * static_cast<size_t>(n) + 2];
    const double deepest = *std::max_element(depths.begin(), depths.end());
    const double nearest = *std::min_element(depths.begin(), depths.end());
    const double scale = CVexaView::kDepthLayers / (deepest - nearest);
    std::vector<EdgeLayers::Edge> edges;
    for (int k = 0; k < n; ++k)
        for (const auto& [a, b] : cube.edges)
            if (std::countr_zero(static_cast<uint32_t>(a ^ b)) == k) edges.emplace_back(a, b);
    std::vector<uint8_t> layers(edges.size());
    for (auto _ : state) {
        (kOneByOne ? EdgeLayers::AssignOneByOne : EdgeLayers::Assign)(
            edges.data(), edges.size(), depths.data(), deepest, scale, CVexaView::kDepthLayers - 1, 0, layers.data());
        benchmark::DoNotOptimize(layers.data());
    }
}
void BM_EdgeLayers(benchmark::State& state) { EdgeLayersOfCube<false>(state); }
void BM_EdgeLayersOneByOne(benchmark::State& state) { EdgeLayersOfCube<true>(state); }
BENCHMARK(BM_EdgeLayers)->Arg(14)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeLayersOneByOne)->Arg(14)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Up from 13 to 14 as the key does it: rebuild, then draw the new scene.
void BM_UpTo14(benchmark::State& state) {
    PosedView view(13);
    for (auto _ : state) {
        view.BuildCube(14);
        view.DrawScene();
        state.PauseTiming();
        view.BuildCube(13);
        view.DrawScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpTo14)->Unit(benchmark::kMicrosecond);

}  // namespace
