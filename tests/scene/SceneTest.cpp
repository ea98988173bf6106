// The scene: its initial state, the cube builder, rotation and scaling.
#include "support/SceneCoordinates.h"
#include "vexaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// The edge list by comparing every pair of corners, as the slow builder did.
Edges PairSearchEdges(int n) {
    // Corner numbers are n-bit masks, one bit for each coordinate, which gives 2^n corners.
    const int corners = 1 << n;
    std::vector<int> a(n), b(n);
    Edges edges;
    for (int j = 0; j < corners; ++j) {
        CVexaView::CornerBits(j, a.data(), n);
        // Starting at j + 1 visits each pair once with the smaller corner first. The list
        // therefore comes out sorted by first and then second corner, and the comparison with
        // BuildCube depends on that order too.
        for (int k = j + 1; k < corners; ++k) {
            CVexaView::CornerBits(k, b.data(), n);
            // Corners 1 (01) and 3 (11) differ in one coordinate and share an edge; 1 (01) and 2
            // (10) differ in two and do not.
            if (CVexaView::BitDifferences(a.data(), b.data(), n) == 1) edges.emplace_back(j, k);
        }
    }
    return edges;
}

TEST(Scene, InitialState) {
    CVexaView view;
    EXPECT_EQ(view.dimension, 2);
    EXPECT_EQ(view.shapeCount, 2);
    EXPECT_EQ(view.shapeCapacity, 10);
    EXPECT_EQ(view.stepsLeft, 0);
    for (double angle : view.planeAngles) {
        EXPECT_LE(angle, 0.0);
        EXPECT_GE(angle, -0.05);
    }
    const double a = 1 / std::sqrt(2.0);
    const Shape& cube = view.shapes[0];
    EXPECT_EQ(cube.visible, 1);
    EXPECT_EQ(cube.color, 0x00C800u);
    EXPECT_EQ(cube.penWidth, 3);
    // Coordinates lie corner after corner in one flat array. Bit 0 of the corner number selects
    // the sign of coordinate 0, so corner 1 is (a, -a).
    EXPECT_EQ(cube.vertices, (std::vector<double>{-a, -a, a, -a, -a, a, a, a}));
    EXPECT_EQ(cube.edges, (Edges{{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
    const Shape& axes = view.shapes[1];
    EXPECT_EQ(axes.visible, 1);
    EXPECT_EQ(axes.color, 0x3C3C3Cu);
    EXPECT_EQ(axes.penWidth, 1);
    // The unit point of each axis comes first and the origin last, so with n axes the origin is
    // vertex n and edge k joins vertex k to it.
    EXPECT_EQ(axes.vertices, (std::vector<double>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(axes.edges, (Edges{{0, 2}, {1, 2}}));
    for (int s = 2; s < 10; ++s)
        EXPECT_EQ(view.shapes[s].visible, 0);
}

TEST(Scene, ThreeCubeEdgesInOrder) {
    CVexaView view;
    view.BuildCube(3);
    EXPECT_EQ(view.shapes[0].edges,
              (Edges{{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}}));
    EXPECT_EQ(view.shapes[1].vertexCount, 4);
    EXPECT_EQ(view.shapes[1].edgeCount, 3);
}

TEST(Scene, FastEdgesEqualPairSearch) {
    CVexaView view;
    // The pair search grows with the square of the corner count: about half a million pairs at n =
    // 10, but 134 million at n = 14. Reusing one view also checks that a rebuild replaces the
    // previous edges.
    for (int n = 2; n <= 10; ++n) {
        view.BuildCube(n);
        EXPECT_EQ(view.shapes[0].edges, PairSearchEdges(n)) << "n=" << n;
    }
}

TEST(Scene, CountsAndCoordinatesForEveryDimension) {
    CVexaView view;
    for (int n = 2; n <= CVexaView::kMaxDimension; ++n) {
        view.BuildCube(n);
        const Shape& cube = view.shapes[0];
        ASSERT_EQ(view.dimension, n);
        ASSERT_EQ(cube.vertexCount, 1 << n);
        // Each of the 2^n corners has n edges and each edge has two ends, hence n * 2^(n-1): for n
        // = 3, 3 << 2 = 12.
        ASSERT_EQ(cube.edgeCount, n << (n - 1));
        ASSERT_EQ(cube.vertices.size(), static_cast<size_t>(n) << n);
        std::vector<int> degree(cube.vertexCount);
        for (auto [a, b] : cube.edges) {
            ASSERT_LT(a, b);
            ASSERT_EQ(std::popcount(static_cast<unsigned>(a ^ b)), 1);
            ++degree[a];
            ++degree[b];
        }
        EXPECT_TRUE(std::all_of(degree.begin(), degree.end(), [n](int d) { return d == n; })) << "n=" << n;
        // This puts every corner at distance 1 from the origin, as n squares of 1/n add up to 1.
        const double c = 1 / std::sqrt(static_cast<double>(n));
        // For n = 3, corner 5 is binary 101 and must be (c, -c, c).
        for (int v = 0; v < cube.vertexCount; ++v)
            for (int k = 0; k < n; ++k)
                ASSERT_EQ(cube.vertices[v * n + k], (v >> k & 1) ? c : -c) << "n=" << n << " v=" << v;
        EXPECT_EQ(view.shapes[1].vertexCount, n + 1);
        EXPECT_EQ(view.shapes[1].edgeCount, n);
    }
}

TEST(Scene, OutOfRangeDimensionsChangeNothing) {
    for (int n : {0, 1, -3, 15, 100}) {
        CVexaView view;
        // Hiding and enlarging the square first makes an unwanted rebuild visible, since BuildCube
        // would show it again and restore its size.
        view.shapes[0].visible = 0;
        view.ScaleShape(0, 1.5);
        const std::vector<double> before = SceneCoordinates(view);
        view.BuildCube(n);
        EXPECT_EQ(view.dimension, 2) << n;
        EXPECT_EQ(view.shapeCount, 2) << n;
        EXPECT_EQ(view.shapes[0].visible, 0) << n;
        EXPECT_EQ(SceneCoordinates(view), before) << n;
    }
}

TEST(Scene, RebuildResetsSizeOrientationAndVisibilityOnly) {
    CVexaView view;
    view.BuildCube(4);
    const std::vector<double> fresh = SceneCoordinates(view);
    view.RotateStep();
    view.ScaleShape(0, 1.5);
    view.shapes[0].visible = 0;
    view.shapes[1].visible = 0;
    // Slot 5 lies beyond the two shapes in use, so the rebuild must leave its flag alone.
    view.shapes[5].visible = 1;
    view.stepsLeft = 7;
    double angles[100];
    std::memcpy(angles, view.planeAngles, sizeof angles);
    view.BuildCube(4);
    EXPECT_EQ(SceneCoordinates(view), fresh);
    EXPECT_EQ(view.shapes[0].visible, 1);
    EXPECT_EQ(view.shapes[1].visible, 1);
    EXPECT_EQ(view.shapes[5].visible, 1);
    EXPECT_EQ(view.stepsLeft, 7);
    EXPECT_EQ(std::memcmp(angles, view.planeAngles, sizeof angles), 0);
}

TEST(Rotation, TwoDimensionsByHundredthRadian) {
    CVexaView view;
    std::fill(std::begin(view.planeAngles), std::end(view.planeAngles), 0.01);
    double x[2] = {1, 0};
    double y[2] = {0, 1};
    view.RotateVertex(x, view.planeAngles, 2);
    view.RotateVertex(y, view.planeAngles, 2);
    // A positive angle turns axis 0 towards negative axis 1: (1, 0) becomes (cos, -sin), and (0,
    // 1) becomes (sin, cos).
    EXPECT_EQ(x[0], std::cos(0.01));
    EXPECT_EQ(x[1], -std::sin(0.01));
    EXPECT_EQ(y[0], std::sin(0.01));
    EXPECT_EQ(y[1], std::cos(0.01));
}

TEST(Rotation, PlanesOfThreeDimensionsInOrder) {
    CVexaView view;
    const double angles[3] = {0.1, 0.2, 0.3};
    double x[3] = {0.3, -0.5, 0.7};
    view.RotateVertex(x, angles, 3);
    // (0,1) with 0.1, then (0,2) with 0.2, then (1,2) with 0.3.
    double e[3] = {0.3, -0.5, 0.7};
    auto turn = [&e](int i, int j, double t) {
        // Both old values are saved because the first assignment overwrites e[i], which the second
        // still needs.
        const double xi = e[i], xj = e[j];
        e[i] = std::sin(t) * xj + std::cos(t) * xi;
        e[j] = std::cos(t) * xj + std::sin(t) * (-xi);
    };
    // Turns in planes that share an axis do not commute, so a different plane order would give
    // different coordinates.
    turn(0, 1, 0.1);
    turn(0, 2, 0.2);
    turn(1, 2, 0.3);
    EXPECT_EQ(x[0], e[0]);
    EXPECT_EQ(x[1], e[1]);
    EXPECT_EQ(x[2], e[2]);
}

TEST(Rotation, ZeroAnglesChangeNothing) {
    CVexaView view;
    view.BuildCube(5);
    // With sine 0 and cosine 1 each turn reproduces its input exactly, so no tolerance is needed.
    std::fill(std::begin(view.planeAngles), std::end(view.planeAngles), 0.0);
    const std::vector<double> before = SceneCoordinates(view);
    view.RotateStep();
    EXPECT_EQ(SceneCoordinates(view), before);
}

// The batched step must give bit for bit what RotateVertex gives per vertex.
TEST(Rotation, StepMatchesVertexByVertexAfterManySteps) {
    for (int n : {2, 3, 5, 7, 10, 14}) {
        CVexaView fast;
        CVexaView literal;
        std::mt19937 random(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> angle(-0.05, 0.05);
        for (int k = 0; k < 100; ++k)
            fast.planeAngles[k] = literal.planeAngles[k] = angle(random);
        fast.BuildCube(n);
        literal.BuildCube(n);
        // A 14-cube has 16384 corners and 91 planes, nearly 1.5 million plane turns for one step
        // on the vertex-by-vertex side, so large cubes get fewer steps.
        const int steps = n >= 12 ? 5 : 60;
        for (int step = 0; step < steps; ++step) {
            fast.RotateStep();
            for (int s = 0; s < literal.shapeCount; ++s)
                for (int v = 0; v < literal.shapes[s].vertexCount; ++v)
                    literal.RotateVertex(&literal.shapes[s].vertices[v * n], literal.planeAngles, n);
        }
        const std::vector<double> a = SceneCoordinates(fast), b = SceneCoordinates(literal);
        ASSERT_EQ(a.size(), b.size());
        // Comparing bytes is stricter than comparing values: even 0.0 against -0.0 fails. The size
        // check above keeps the read inside both arrays.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "n=" << n;
    }
}

TEST(Scaling, GrowThenShrinkReturnsEveryShapeUpToRounding) {
    CVexaView view;
    view.BuildCube(6);
    view.RotateStep();
    // The scaling loops run over shapeCount without looking at visible, so the hidden axes are
    // scaled along with the cube.
    view.shapes[1].visible = 0;
    const std::vector<double> before = SceneCoordinates(view);
    for (int s = 0; s < view.shapeCount; ++s)
        view.ScaleShape(s, CVexaView::kGrowFactor);
    const std::vector<double> grown = SceneCoordinates(view);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(grown[i], 1.5 * before[i]);
    for (int s = 0; s < view.shapeCount; ++s)
        view.ScaleShape(s, CVexaView::kShrinkFactor);
    const std::vector<double> after = SceneCoordinates(view);
    // Two thirds has no exact double, so growing and shrinking may miss the start by a few last
    // bits. Coordinates here are at most about 1, where 1e-15 allows for that.
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(after[i], before[i], 1e-15);
}

TEST(Scaling, ShrinkFactorIsTheExpectedDouble) {
    // Comparing bit patterns pins the exact double nearest to 2/3, and below it the one nearest to
    // 0.01; even the adjacent double would fail.
    EXPECT_EQ(std::bit_cast<uint64_t>(CVexaView::kShrinkFactor), 0x3FE5555555555555u);
    EXPECT_EQ(std::bit_cast<uint64_t>(CVexaView::kFixedAngle), 0x3F847AE147AE147Bu);
}

}  // namespace
