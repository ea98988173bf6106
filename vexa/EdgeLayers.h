#pragma once
// Puts the edges of a shape into depth layers for the painter's order, and
// finds a layer's edges again: the coloured picture's per-edge work, done
// for every edge of a 14-cube in every picture.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

    // Calls visit(i) for each i < count with layers[i] == layer, in order.
    // The layers are compared 16 at a time: a shape's edges are looked
    // through once for every layer, and most of each look finds others.
    template <typename Visit>
    static void ForEach(const uint8_t* layers, std::size_t count, uint8_t layer, Visit&& visit) {
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(layer));
        for (; i + 16 <= count; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layers + i));
            for (auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))); hits;
                 hits &= hits - 1)
                visit(i + static_cast<std::size_t>(std::countr_zero(hits)));
        }
#endif
        for (; i < count; ++i)
            if (layers[i] == layer) visit(i);
    }
};
