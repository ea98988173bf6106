// Keys, clicks and timer ticks as they reach the view in the running program.
#include "ProgramFixture.h"
#include "support/SceneCoordinates.h"
#include "support/SceneSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Snapshot = SceneSnapshot;

// One row of the key table. The key is pressed once; check then compares the live view with a
// snapshot taken just before. draws tells whether the press itself must present a frame: false
// demands that none is presented, not merely that one is optional.
struct KeyCase {
    const char* name;
    UINT key;
    bool draws;
    std::function<void(const Snapshot& before, const CVexaView& after)> check;
};

// Every row runs plain, with Shift and with Ctrl, from the state Prepare() leaves, so a check may
// rely on dimension 3 and no steps pending. Ctrl+Z and Ctrl+X are the exception and skip their
// check.
const KeyCase kKeyTable[] = {
    {"Space", VK_SPACE, false,
     [](const Snapshot& b, const CVexaView& v) {
         EXPECT_EQ(v.stepsLeft, 100000);
         // One differing angle is enough to pass. The range test below covers each angle, so a
         // fresh set must lie within 0.025 either side of zero.
         EXPECT_NE(std::vector<double>(v.planeAngles, v.planeAngles + 100), b.angles);
         for (double a : v.planeAngles) {
             EXPECT_GE(a, -0.025);
             EXPECT_LE(a, 0.025);
         }
     }},
    {"Left", VK_LEFT, false,
     [](const Snapshot&, const CVexaView& v) {
         // The key leaves one step pending and presents nothing itself, hence draws is false. The
         // turn happens on the next timer tick, as LeftThenOneTickStops shows.
         EXPECT_EQ(v.stepsLeft, 1);
         for (double a : v.planeAngles)
             EXPECT_EQ(a, 0.01);
     }},
    {"Right", VK_RIGHT, false,
     [](const Snapshot&, const CVexaView& v) {
         EXPECT_EQ(v.stepsLeft, 1);
         for (double a : v.planeAngles)
             EXPECT_EQ(a, -0.01);
     }},
    {"Up", VK_UP, true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.dimension, 4); }},
    {"Down", VK_DOWN, true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.dimension, 2); }},
    {"E", 'E', true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.shapes[1].visible, 0); }},
    {"Z", 'Z', true,
     [](const Snapshot& b, const CVexaView& v) {
         const auto now = SceneCoordinates(v);
         // The old coordinates are indexed by the new count, so this relies on scaling leaving the
         // number of coordinates unchanged. A failed ASSERT leaves just this lambda, and the table
         // test still checks the presents.
         for (size_t i = 0; i < now.size(); ++i)
             ASSERT_EQ(now[i], 1.5 * b.coordinates[i]);
     }},
    {"X", 'X', true,
     [](const Snapshot& b, const CVexaView& v) {
         const auto now = SceneCoordinates(v);
         // The comparison is exact, so the factor is written as 2.0 / 3.0 times the value.
         // Dividing by 1.5 may round differently in the last bit and fail.
         for (size_t i = 0; i < now.size(); ++i)
             ASSERT_EQ(now[i], (2.0 / 3.0) * b.coordinates[i]);
     }},
    {"Y", 'Y', false,
     [](const Snapshot& b, const CVexaView& v) {
         // Y slows the turn by changing the angles and not the coordinates: 0.015 becomes 0.01. H
         // below is the reverse. Neither redraws, because the picture is the same until the next
         // step.
         for (int k = 0; k < 100; ++k)
             ASSERT_EQ(v.planeAngles[k], b.angles[k] / 1.5);
     }},
    {"H", 'H', false,
     [](const Snapshot& b, const CVexaView& v) {
         for (int k = 0; k < 100; ++k)
             ASSERT_EQ(v.planeAngles[k], b.angles[k] * 1.5);
     }},
    {"1", '1', true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.shapes[0].visible, 0); }},
    {"2", '2', true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.shapes[1].visible, 0); }},
    {"9", '9', true, [](const Snapshot&, const CVexaView& v) { EXPECT_EQ(v.shapes[8].visible, 1); }},
    {"0 is not in the table", '0', false, [](const Snapshot& b, const CVexaView& v) { EXPECT_EQ(Snapshot(v), b); }},
    {"A is not in the table", 'A', false, [](const Snapshot& b, const CVexaView& v) { EXPECT_EQ(Snapshot(v), b); }},
};

class ViewEvents : public ProgramTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before Start() can run. The focus is asserted because
        // keyDown() is given no window, so the key tests depend on the view having the focus.
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_EQ(host.focus(), &view());
    }
    // Starts every case at dimension 3 so Up and Down both change something.
    void Prepare() {
        view().BuildCube(3);
        view().RotateStep();
        // An earlier row may have left steps pending, 100000 after Space for instance. Clearing
        // them last gives each row a view at rest.
        view().stepsLeft = 0;
        // Hiding the slots from 2 up gives the 9 row something to show. Otherwise slot 8 would
        // still be visible from the previous modifier's pass and the check for 1 would prove
        // nothing.
        for (int s = 2; s < CVexaView::kShapeSlots; ++s)
            view().shapes[s].visible = 0;
    }
};

TEST_F(ViewEvents, KeyTableWithCtrlAndShift) {
    const std::pair<const char*, BYTE> modifiers[] = {{"plain", 0}, {"Shift", FSHIFT}, {"Ctrl", FCONTROL}};
    for (const KeyCase& c : kKeyTable) {
        for (const auto& [modName, mods] : modifiers) {
            SCOPED_TRACE(std::string(c.name) + " " + modName);
            Prepare();
            // Both baselines are taken after Prepare() and before the key, so neither the rebuilt
            // cube nor any present it causes is counted as the key's work.
            const Snapshot before(view());
            const int drawn = presents();
            host.keyDown(c.key, mods);
            // With Ctrl these two keys are accelerators and must not scale the scene, so the row's
            // own check would be wrong here. With Shift they still reach the view as plain keys.
            const bool accelerator = mods == FCONTROL && (c.key == 'Z' || c.key == 'X');
            if (accelerator) {
                EXPECT_EQ(Snapshot(view()), before) << "Ctrl+Z and Ctrl+X are taken by the frame";
                EXPECT_EQ(presents(), drawn);
                continue;
            }
            c.check(before, view());
            EXPECT_EQ(presents() > drawn, c.draws);
        }
    }
}

TEST_F(ViewEvents, AltKeysAreSystemKeysAndDoNothing) {
    // Each of these keys has an effect without Alt, so an unchanged snapshot shows that Alt made
    // the difference.
    for (UINT key : {UINT{'E'}, UINT{'Z'}, UINT{VK_UP}, UINT{VK_SPACE}, UINT{'1'}}) {
        const Snapshot before(view());
        host.keyDown(key, FALT);
        EXPECT_EQ(Snapshot(view()), before) << key;
    }
}

TEST_F(ViewEvents, DeadAcceleratorsReachNothing) {
    const std::pair<UINT, BYTE> dead[] = {{'Z', FCONTROL}, {VK_BACK, FALT},       {'X', FCONTROL}, {VK_DELETE, FSHIFT},
                                          {'C', FCONTROL}, {VK_INSERT, FCONTROL}, {'V', FCONTROL}, {VK_INSERT, FSHIFT},
                                          {VK_F6, 0},      {VK_F6, FSHIFT}};
    for (auto [key, mods] : dead) {
        const Snapshot before(view());
        const int drawn = presents();
        host.keyDown(key, mods);
        EXPECT_EQ(Snapshot(view()), before) << key;
        EXPECT_EQ(presents(), drawn) << key;
        // The list is not cleared between keys, so a box raised by any earlier combination fails
        // here too.
        EXPECT_TRUE(host.messageBoxes.empty()) << key;
    }
}

TEST_F(ViewEvents, HeldKeyRepeats) {
    // The first press is a fresh one and the next three are auto-repeats. The view starts at
    // dimension 2, so four steps reach 6, where a cube has 2^6 = 64 vertices and 6 * 2^5 = 192
    // edges.
    for (int i = 0; i < 4; ++i)
        host.keyDown(VK_UP, 0, i > 0);
    EXPECT_EQ(view().dimension, 6);
    EXPECT_EQ(view().shapes[0].edgeCount, 192);
    EXPECT_EQ(view().shapes[0].vertexCount, 64);
    // Twenty more repeats would lead from 6 to 26; the dimension has to stop at the limit instead.
    for (int i = 0; i < 20; ++i)
        host.keyDown(VK_UP, 0, true);
    EXPECT_EQ(view().dimension, CVexaView::kMaxDimension);
}

// A click starts a run of 10000 steps when none are pending and clears the count otherwise,
// wherever it lands. If both presses of a double click acted, the second would undo the first and
// the count would end where it began.
TEST_F(ViewEvents, ClicksStartAndStop) {
    host.click(view(), {10, 10});
    EXPECT_EQ(view().stepsLeft, 10000);
    host.click(view(), {500, 500});
    EXPECT_EQ(view().stepsLeft, 0);
    host.doubleClick(view(), {20, 20});
    EXPECT_EQ(view().stepsLeft, 10000) << "a double click acts once";
    host.doubleClick(view(), {20, 20});
    EXPECT_EQ(view().stepsLeft, 0);
    host.keyDown(VK_LEFT);
    host.click(view(), {20, 20});
    EXPECT_EQ(view().stepsLeft, 0) << "a click after Left stops it before the step";
}

TEST_F(ViewEvents, NothingMovesUntilAsked) {
    const Snapshot before(view());
    // Time passes with no input, so any timer ticks in this span must leave the scene alone while
    // stepsLeft is 0.
    host.advance(1000);
    EXPECT_EQ(Snapshot(view()), before);
}

TEST_F(ViewEvents, LeftThenOneTickStops) {
    host.keyDown(VK_LEFT);
    const int drawn = presents();
    // One tick falls in 10 units of time, just as 50 units give five steps in the speed key test.
    host.advance(10);
    EXPECT_EQ(view().stepsLeft, 0);
    EXPECT_EQ(presents(), drawn + 1);
    // The first vertex of the starting square is (-1/sqrt(2), -1/sqrt(2)), at distance 1 from the
    // centre. Turning it with the view's own RotateVertex and angles gives the same rounding,
    // which allows exact comparison.
    const double a = 1 / std::sqrt(2.0);
    double expected[2] = {-a, -a};
    view().RotateVertex(expected, view().planeAngles, 2);
    EXPECT_EQ(view().shapes[0].vertices[0], expected[0]);
    EXPECT_EQ(view().shapes[0].vertices[1], expected[1]);
    const Snapshot after(view());
    host.advance(100);
    EXPECT_EQ(Snapshot(view()), after);
}

TEST_F(ViewEvents, SpeedKeysDuringARunDoNotRedrawOrRestart) {
    host.click(view(), {1, 1});
    host.advance(50);
    EXPECT_EQ(view().stepsLeft, 10000 - 5);
    const int drawn = presents();
    host.keyDown('Y');
    host.keyDown('H');
    host.keyDown('H');
    EXPECT_EQ(presents(), drawn);
    EXPECT_EQ(view().stepsLeft, 10000 - 5);
    // The next tick presents once as usual, so the speed keys left the run and its timer going.
    host.advance(10);
    EXPECT_EQ(presents(), drawn + 1);
}

TEST_F(ViewEvents, UpDuringARunKeepsRunningOnTheNewShape) {
    host.click(view(), {1, 1});
    host.advance(30);
    host.keyDown(VK_UP);
    EXPECT_EQ(view().dimension, 3);
    // Taken after Up has rebuilt the shape, so the later difference can come from the turn alone.
    // Three ticks before the key and one after it make the 4 steps, which shows that Up does not
    // restart the count.
    const auto fresh = SceneCoordinates(view());
    host.advance(10);
    EXPECT_EQ(view().stepsLeft, 10000 - 4);
    EXPECT_NE(SceneCoordinates(view()), fresh);
}

TEST_F(ViewEvents, LateTicksAreNotMadeUp) {
    host.click(view(), {1, 1});
    // Several timer periods pass while the program is busy. The following advance(0) lets it
    // handle what is waiting, which may be one step at most and not one for each missed period.
    host.advanceBusy(100);
    host.advance(0);
    EXPECT_LE(10000 - view().stepsLeft, 1);
}

TEST_F(ViewEvents, PaintRedrawsTheScene) {
    view().Invalidate();
    // Counted after Invalidate(), so the one extra present must come from handling the paint and
    // not from the request for it.
    const int drawn = presents();
    host.pumpPaints();
    EXPECT_EQ(presents(), drawn + 1);
    EXPECT_EQ(view().surface().pixel(187, 137), 0x00C800u);
}

}  // namespace
