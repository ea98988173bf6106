#include "PlaneRotation.h"

#include "gdi/ProcessorFeatures.h"

#include <utility>

// The vector helpers below are always inlined, so no vector ever crosses a
// call and the note about the vector calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kMaxN = 14;

// One plane on one value of each coordinate: the step's arithmetic, kept in
// one place for the scalar and the vector forms.
template <class T>
[[gnu::always_inline]] inline void Turn(T& xi, T& xj, double c, double s) {
    const T oldI = xi;
    const T oldJ = xj;
    xi = s * oldJ + c * oldI;
    xj = c * oldJ + s * (-oldI);
}

void TurnRow(double* x, int n, const double* cosines, const double* sines) {
    int p = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j, ++p)
            Turn(x[i], x[j], cosines[p], sines[p]);
}

// Coordinate k of the rows of a block, one row per lane.
template <class V, int N>
[[gnu::always_inline]] inline V Gather(const double* block, int k) {
    if constexpr (sizeof(V) == 4 * sizeof(double))
        return V{block[k], block[N + k], block[2 * N + k], block[3 * N + k]};
    else
        return V{block[k], block[N + k]};
}

// Rows in blocks of as many as a vector holds, the coordinates of a block in
// registers; N fixed so the plane loops unroll completely.
template <int N, class V>
[[gnu::always_inline]] inline void TurnRowsFixed(double* rows, int count, const double* cosines, const double* sines) {
    constexpr int kLanes = sizeof(V) / sizeof(double);
    int v = 0;
    for (; v + kLanes <= count; v += kLanes) {
        double* block = rows + static_cast<long>(v) * N;
        V x[N];
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            x[k] = Gather<V, N>(block, k);
        int p = 0;
#pragma GCC unroll 16
        for (int i = 0; i < N; ++i) {
#pragma GCC unroll 16
            for (int j = i + 1; j < N; ++j, ++p)
                Turn(x[i], x[j], cosines[p], sines[p]);
        }
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            for (int lane = 0; lane < kLanes; ++lane)
                block[lane * N + k] = x[k][lane];
    }
    for (; v < count; ++v)
        TurnRow(rows + static_cast<long>(v) * N, N, cosines, sines);
}

template <class V, int... Ns>
[[gnu::always_inline]] inline bool TurnRowsAnyN(std::integer_sequence<int, Ns...>, double* rows, int count, int n,
                                                const double* cosines, const double* sines) {
    return ((n == Ns + 1 ? (TurnRowsFixed<Ns + 1, V>(rows, count, cosines, sines), true) : false) || ...);
}

using Wide = double __attribute__((vector_size(32)));
using Narrow = double __attribute__((vector_size(16)));

__attribute__((target("avx2"))) bool TurnRowsAvx2(double* rows, int count, int n, const double* c, const double* s) {
    return TurnRowsAnyN<Wide>(std::make_integer_sequence<int, kMaxN>{}, rows, count, n, c, s);
}

bool TurnRowsBaseline(double* rows, int count, int n, const double* c, const double* s) {
    return TurnRowsAnyN<Narrow>(std::make_integer_sequence<int, kMaxN>{}, rows, count, n, c, s);
}

const bool g_avx2 = ProcessorHasAvx2();

}  // namespace

void PlaneRotation::Apply(double* rows, int count, int n, const double* cosines, const double* sines) {
    const bool done =
        g_avx2 ? TurnRowsAvx2(rows, count, n, cosines, sines) : TurnRowsBaseline(rows, count, n, cosines, sines);
    if (!done) ApplyOneByOne(rows, count, n, cosines, sines);
}

void PlaneRotation::ApplyOneByOne(double* rows, int count, int n, const double* cosines, const double* sines) {
    for (int v = 0; v < count; ++v)
        TurnRow(rows + static_cast<long>(v) * n, n, cosines, sines);
}
