#include "EdgeLayers.h"

#include "gdi/ProcessorFeatures.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEXA_EDGE_LAYERS_AVX2 1
#endif

namespace {

#ifdef VEXA_EDGE_LAYERS_AVX2
// Four edges at a time: the two ends' depths gathered, then the same
// additions, multiplications, limits and truncation as one edge at a time
// (maxpd and minpd pick their second operand when the first is not a
// number, as the scalar comparisons do). Returns how many edges it did.
__attribute__((target("avx2"))) std::size_t AssignAvx2(const EdgeLayers::Edge* edges, std::size_t count,
                                                       const double* depths, double deepest, double scale,
                                                       int lastLayer, int deeper, uint8_t* layers) {
    static_assert(sizeof(EdgeLayers::Edge) == 8, "an edge is two packed 32-bit indices");
    const __m256i ends = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d deepestV = _mm256_set1_pd(deepest);
    const __m256d scaleV = _mm256_set1_pd(scale);
    const __m256d zero = _mm256_setzero_pd();
    // The masked gather with every lane on: the plain one leaves its source
    // operand unset, which the compiler warns of.
    const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d last = _mm256_set1_pd(static_cast<double>(lastLayer));
    const __m128i deeperV = _mm_set1_epi32(deeper);
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // a0 b0 a1 b1 a2 b2 a3 b3 -> a0 a1 a2 a3 | b0 b1 b2 b3
        const __m256i pairs =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(edges + i)), ends);
        const __m128i starts = _mm256_castsi256_si128(pairs), ends = _mm256_extracti128_si256(pairs, 1);
        // A cube's edges along one axis join runs of consecutive corners to
        // runs a fixed distance on: their depths are read straight, which
        // costs far less than gathering them one by one.
        const int a0 = _mm_cvtsi128_si32(starts), b0 = _mm_cvtsi128_si32(ends);
        const __m128i runA = _mm_add_epi32(_mm_set1_epi32(a0), steps);
        const __m128i runB = _mm_add_epi32(_mm_set1_epi32(b0), steps);
        const bool runs =
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(starts, runA), _mm_cmpeq_epi32(ends, runB))) == 0xFFFF;
        const __m256d a =
            runs ? _mm256_loadu_pd(depths + a0) : _mm256_mask_i32gather_pd(zero, depths, starts, every, 8);
        const __m256d b = runs ? _mm256_loadu_pd(depths + b0) : _mm256_mask_i32gather_pd(zero, depths, ends, every, 8);
        const __m256d depth = _mm256_mul_pd(_mm256_add_pd(a, b), half);
        __m256d t = _mm256_mul_pd(_mm256_sub_pd(deepestV, depth), scaleV);
        t = _mm256_min_pd(_mm256_max_pd(t, zero), last);
        const __m128i layer = _mm_max_epi32(_mm_sub_epi32(_mm256_cvttpd_epi32(t), deeperV), _mm_setzero_si128());
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(layer, layer), _mm_setzero_si128());
        const int32_t four = _mm_cvtsi128_si32(bytes);
        std::memcpy(layers + i, &four, 4);
    }
    return i;
}

const bool g_avx2 = ProcessorHasAvx2();
#endif

}  // namespace

void EdgeLayers::Assign(const Edge* edges, std::size_t count, const double* depths, double deepest, double scale,
                        int lastLayer, int deeper, uint8_t* layers) {
    std::size_t done = 0;
#ifdef VEXA_EDGE_LAYERS_AVX2
    // Both ways give the same bytes where every layer fits one (the packing
    // above saturates where a byte store would wrap).
    if (g_avx2 && lastLayer >= 0 && lastLayer <= 255 && deeper >= 0)
        done = AssignAvx2(edges, count, depths, deepest, scale, lastLayer, deeper, layers);
#endif
    AssignOneByOne(edges + done, count - done, depths, deepest, scale, lastLayer, deeper, layers + done);
}

void EdgeLayers::AssignOneByOne(const Edge* edges, std::size_t count, const double* depths, double deepest,
                                double scale, int lastLayer, int deeper, uint8_t* layers) {
    const double last = lastLayer;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [a, b] = edges[i];
        const double depth = (depths[a] + depths[b]) / 2;
        // Written so that it compiles to a max and a min: a t that is not a
        // number fails the first test and becomes 0.
        double t = (deepest - depth) * scale;
        t = t > 0 ? t : 0.0;
        t = t < last ? t : last;
        layers[i] = static_cast<uint8_t>(std::max(static_cast<int>(t) - deeper, 0));
    }
}
