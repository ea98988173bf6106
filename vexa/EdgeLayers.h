#pragma once
// Puts the edges of a shape into depth layers for the painter's order: the
// coloured picture's per-edge work, done for every edge of a 14-cube in
// every picture.
#include <cstddef>
#include <cstdint>
#include <utility>

class EdgeLayers {
public:
    using Edge = std::pair<int32_t, int32_t>;

    // For each of `count` edges, joining vertices a and b, its layer:
    //     t = (deepest - (depths[a] + depths[b]) / 2) * scale
    // limited to 0 .. lastLayer (a t that is not a number is 0), truncated,
    // less `deeper`, and never below 0. Several edges at a time where the
    // processor allows, giving bit for bit what OneByOne gives.
    static void Assign(const Edge* edges, std::size_t count, const double* depths, double deepest, double scale,
                       int lastLayer, int deeper, uint8_t* layers);
    // The same, one edge at a time: the yardstick for the batched version.
    static void AssignOneByOne(const Edge* edges, std::size_t count, const double* depths, double deepest, double scale,
                               int lastLayer, int deeper, uint8_t* layers);
};
