// Once the scene is built, an animation tick allocates nothing: every buffer
// it needs is kept from the ticks before.
#include "ProgramFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
// The replaced operator new serves the whole program, test framework included, so this flag limits
// the count to the ticks being measured.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero size becomes one byte because malloc(0) may return null, which would be mistaken here
    // for running out of memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using NoAllocation = ProgramTest;

TEST_F(NoAllocation, TicksAtEveryDimensionAllocateNothing) {
    ASSERT_TRUE(Start());
    CVexaView& v = view();
    std::mt19937 random(3);
    std::uniform_real_distribution<double> angle(-0.025, 0.025);
    for (double& a : v.planeAngles) a = angle(random);
    MSG tick;
    tick.hwnd = &v;
    tick.message = WM_TIMER;
    for (int n : {2, 5, 10, 14}) {
        v.BuildCube(n);
        v.stepsLeft = 1000;
        for (int i = 0; i < 30; ++i) AfxDispatchHostMessage(tick);  // warm up
        // Cleared after the warm-up, since buffers may still grow on the first ticks at a new
        // dimension.
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < 20; ++i) AfxDispatchHostMessage(tick);
        // Counting stops before the checks, whose own messages may allocate.
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0) << "n=" << n;
        // Thirty warm-up ticks and twenty counted ones leave 950 steps, which proves the ticks
        // really animated.
        EXPECT_EQ(v.stepsLeft, 1000 - 50);
    }
}

}  // namespace
