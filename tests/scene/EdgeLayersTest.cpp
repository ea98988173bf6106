// Depth layers of edges: several at a time as one at a time, and finding a
// layer's edges again.
#include "EdgeLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Edges = std::vector<EdgeLayers::Edge>;

// Depths with the awkward values among them: not a number, both
// infinities, ties with the deepest vertex and values far beyond it.
std::vector<double> Depths(std::mt19937& random, int count) {
    std::uniform_real_distribution<double> depth(-1.5, 1.5);
    std::vector<double> depths(static_cast<std::size_t>(count));
    for (double& z : depths)
        z = depth(random);
    const double awkward[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              1.0,
                              -1.0,
                              1e300,
                              -1e300};
    for (std::size_t i = 0; i < std::size(awkward) && i < depths.size(); ++i)
        depths[i * 3] = awkward[i];
    return depths;
}

TEST(EdgeLayers, ManyAtATimeGiveWhatOneAtATimeGives) {
    struct Case {
        std::size_t edges;
        double scale;
        int lastLayer;
        int deeper;
    };
    // Counts that leave every remainder of four, layers as the picture uses
    // them, a shape pushed deeper by some or all of its layers, and a scale
    // so large that every t is clamped.
    const Case cases[] = {{0, 4, 7, 0},    {1, 4, 7, 0},    {3, 4, 7, 1},    {4, 4, 7, 0},        {5, 4, 7, 2},
                          {1031, 4, 7, 0}, {1030, 4, 7, 3}, {1029, 4, 7, 8}, {1028, 1e308, 7, 0}, {777, 2, 255, 0}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edges << " edges, scale " << c.scale << ", deeper " << c.deeper);
        const int vertices = 64;
        const std::vector<double> depths = Depths(random, vertices);
        std::uniform_int_distribution<int32_t> vertex(0, vertices - 1);
        Edges edges(c.edges);
        for (auto& [a, b] : edges) {
            a = vertex(random);
            b = vertex(random);
        }
        std::vector<uint8_t> fast(c.edges + 1, 0xEE), slow(c.edges + 1, 0xEE);
        EdgeLayers::Assign(edges.data(), c.edges, depths.data(), 1.0, c.scale, c.lastLayer, c.deeper, fast.data());
        EdgeLayers::AssignOneByOne(edges.data(), c.edges, depths.data(), 1.0, c.scale, c.lastLayer, c.deeper,
                                   slow.data());
        EXPECT_EQ(fast, slow);
        EXPECT_EQ(fast.back(), 0xEE) << "wrote past the last edge";
    }
}

TEST(EdgeLayers, CubeEdgesAlongEachAxisGiveWhatOneAtATimeGives) {
    // A 7-cube's edges along axis k join corner v to v + 2^k, for the
    // corners v without bit k in increasing order, as the picture reads
    // them: runs of 2^k consecutive corners, with the awkward depths among
    // them. Two edges out of order break a run in the middle, and so does
    // an edge whose far end is not where the run's others lead.
    std::mt19937 random(11);
    const int n = 7;
    const std::vector<double> depths = Depths(random, 1 << n);
    for (int k = 0; k < n; ++k) {
        Edges edges;
        for (int32_t v = 0; v < (1 << n); ++v)
            if (!(v & (1 << k))) edges.emplace_back(v, v + (1 << k));
        std::swap(edges[9], edges[10]);
        edges[21].second = edges[21].first;
        std::vector<uint8_t> fast(edges.size()), slow(edges.size());
        EdgeLayers::Assign(edges.data(), edges.size(), depths.data(), 1.0, 4.0, 7, 0, fast.data());
        EdgeLayers::AssignOneByOne(edges.data(), edges.size(), depths.data(), 1.0, 4.0, 7, 0, slow.data());
        EXPECT_EQ(fast, slow) << "axis " << k;
    }
}

TEST(EdgeLayers, LayerFromTheMidpointsDepth) {
    // Depth range 0 (nearest) .. 1 (deepest) in 4 layers: a midpoint's
    // layer is floor((1 - depth) * 4), the deepest slice 0; a layer on a
    // slice's boundary belongs to the nearer one.
    const std::vector<double> depths = {1.0, 0.0, 0.5, 0.25, std::numeric_limits<double>::quiet_NaN()};
    const Edges edges = {{0, 0}, {1, 1}, {0, 1}, {2, 3}, {3, 3}, {4, 0}, {0, 2}};
    const std::vector<uint8_t> expected = {0, 3, 2, 2, 3, 0, 1};
    std::vector<uint8_t> layers(edges.size());
    EdgeLayers::Assign(edges.data(), edges.size(), depths.data(), 1.0, 4.0, 3, 0, layers.data());
    EXPECT_EQ(layers, expected);
    // Two layers deeper: nothing goes below the deepest.
    const std::vector<uint8_t> deeper = {0, 1, 0, 0, 1, 0, 0};
    EdgeLayers::Assign(edges.data(), edges.size(), depths.data(), 1.0, 4.0, 3, 2, layers.data());
    EXPECT_EQ(layers, deeper);
}

}  // namespace
