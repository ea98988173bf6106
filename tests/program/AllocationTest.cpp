// Allocation in the running program: a tick allocates nothing once the scene
// is built, and a rebuild that runs out of memory leaves the scene whole.
#include "ProgramFixture.h"
#include "support/SceneCoordinates.h"

#include "core/HostInput.h"

// This file's operator new and delete are malloc and free, which do match;
// the compiler cannot see that when it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
// Counts down allocations; the one that brings it to 0 fails. -1: never.
std::atomic<long> g_failIn{-1};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_failIn.load(std::memory_order_relaxed) > 0 && g_failIn.fetch_sub(1) == 1) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Allocation = ProgramTest;

// Small random turning angles in every plane, as the program starts with.
void SetRandomAngles(CVexaView& v, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(-0.025, 0.025);
    for (double& a : v.planeAngles)
        a = angle(random);
}

// How many allocations `ticks` deliveries of `tick` make.
long AllocationsOver(const MSG& tick, int ticks) {
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < ticks; ++i)
        DeliverMessage(tick);
    g_counting = false;
    return g_allocations.load();
}

TEST_F(Allocation, TicksAtEveryDimensionAllocateNothing) {
    ASSERT_TRUE(Start());
    CVexaView& v = view();
    SetRandomAngles(v, 3);
    const MSG tick = MakeMessage(&v, WM_TIMER);
    for (int n : {2, 5, 10, 14}) {
        v.BuildCube(n);
        v.stepsLeft = 1000;
        for (int i = 0; i < 30; ++i)
            DeliverMessage(tick);  // warm up
        EXPECT_EQ(AllocationsOver(tick, 20), 0) << "n=" << n;
        EXPECT_EQ(v.stepsLeft, 1000 - 50);
    }
}

// Enlarged, long edges are drawn in pieces, on two threads, with records of
// what was drawn kept from tick to tick: still nothing is allocated per tick.
TEST_F(Allocation, EnlargedTicksAllocateNothing) {
    ASSERT_TRUE(Start());
    CVexaView& v = view();
    SetRandomAngles(v, 4);
    const MSG tick = MakeMessage(&v, WM_TIMER);
    const MSG z = MakeMessage(&v, WM_KEYDOWN, 'Z', 1);
    for (int n : {10, 14}) {
        v.BuildCube(n);
        for (int presses = 0; presses <= 8; ++presses) {
            if (presses) DeliverMessage(z);
            if (presses % 4) continue;
            v.stepsLeft = 1000;
            // The records of what was drawn settle over the first pictures at a size.
            for (int i = 0; i < 60; ++i)
                DeliverMessage(tick);
            EXPECT_EQ(AllocationsOver(tick, 40), 0) << "n=" << n << ", Z x" << presses;
        }
    }
}

TEST_F(Allocation, RebuildThatRunsOutOfMemoryLeavesTheSceneWhole) {
    ASSERT_TRUE(Start());
    CVexaView& v = view();
    v.BuildCube(3);
    v.RotateStep();
    const std::vector<double> before = SceneCoordinates(v);
    bool built = false;
    for (long failAt = 1; failAt < 50 && !built; ++failAt) {
        g_failIn = failAt;
        try {
            v.BuildCube(6);
            built = true;
        } catch (const std::bad_alloc&) {
            ASSERT_EQ(v.dimension, 3) << failAt;
            ASSERT_EQ(v.shapes[0].vertexCount, 8) << failAt;
            ASSERT_EQ(v.shapes[0].edges.size(), 12u) << failAt;
            ASSERT_EQ(SceneCoordinates(v), before) << failAt;
        }
        g_failIn = -1;
    }
    EXPECT_TRUE(built);
    EXPECT_EQ(v.dimension, 6);
}

TEST_F(Allocation, OutOfMemoryInAKeyIsReportedAndTheProgramGoesOn) {
    ASSERT_TRUE(Start());
    g_failIn = 1;
    host.keyDown(VK_UP);
    g_failIn = -1;
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Out of memory.");
    EXPECT_EQ(view().dimension, 2);
    host.keyDown(VK_UP);
    EXPECT_EQ(view().dimension, 3);
}

}  // namespace
