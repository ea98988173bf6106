// A long seeded run of random input through the whole program on the headless
// host: every key with every modifier, clicks, double clicks, timer ticks,
// busy spells, menu commands, the About box and the file and print dialogs,
// resizes and repaints, with the scene's invariants checked after each event.
// VEXA_SOAK_SEED and VEXA_SOAK_EVENTS choose the run; a failure names the seed,
// the event and the events before it, so the same run can be repeated.
#include "ProgramFixture.h"
#include "resource.h"

#include <cinttypes>
#include <cstdio>
#include <deque>
#include <random>
#include <sstream>

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

class Soak : public ProgramTest {
protected:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

    void Note(std::string event) {
        recent.push_back(std::move(event));
        if (recent.size() > 12) recent.pop_front();
    }

    // The program again after it was closed (Exit, Alt+F4, the close box).
    bool Restart() {
        app->ExitInstance();
        app->closeDocuments();
        ++restarts;
        return Start();
    }

    void Key() {
        // Half the keys from the view's key table, half any code at all.
        static constexpr UINT kTable[] = {VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'E', 'Z', 'X', 'Y', 'H',
                                          '1',      '2',     '3',      '4',   '5',     '6', '7', '8', '9'};
        UINT key = Chance(50) ? kTable[Uniform(0, std::size(kTable) - 1)] : static_cast<UINT>(Uniform(0, 255));
        // Up and Down are as likely as any key, so the dimension would spend
        // most of the run high, where every step costs the most: above 11,
        // half the Ups turn into Downs. Every dimension is still reached.
        if (key == VK_UP && view().dimension > 11 && Chance(50)) key = VK_DOWN;
        const BYTE modifiers =
            static_cast<BYTE>((Chance(20) ? FSHIFT : 0) | (Chance(15) ? FCONTROL : 0) | (Chance(8) ? FALT : 0));
        const bool repeat = Chance(10);
        // Whatever dialog the key opens gets an answer: a file, a missing
        // file, a folder, or cancel.
        host.fileDialogAnswers.clear();
        switch (Uniform(0, 3)) {
        case 0: host.fileDialogAnswers.push_back(home + "/doc.vx"); break;
        case 1: host.fileDialogAnswers.push_back(home + "/missing/doc.vx"); break;
        case 2: host.fileDialogAnswers.push_back(home); break;
        default: host.fileDialogAnswers.push_back(std::nullopt); break;
        }
        Note("key " + std::to_string(key) + " modifiers " + std::to_string(modifiers) + (repeat ? " repeat" : ""));
        host.keyDown(key, modifiers, repeat);
        if (app->m_pMainWnd && Chance(60)) host.keyUp(key, modifiers);
    }

    // Time passes with the program idle: the steps left go down by one per
    // tick, and a tick that fell due while busy runs first.
    bool Ticks() {
        CVexaView& v = view();
        const int periods = Uniform(1, 4);
        const auto due = host.timerDue(v, CVexaView::kTimerId);
        if (!due) return Fail("the view's timer is gone");
        const int ticks = periods + (*due <= host.now() ? 1 : 0);
        const int before = v.stepsLeft;
        Note("advance " + std::to_string(periods * 10) + " ms, steps left " + std::to_string(before));
        host.advance(static_cast<uint64_t>(periods) * CVexaView::kTimerPeriodMs);
        const int expected = std::max(0, before - ticks);
        if (v.stepsLeft != expected)
            return Fail("steps left " + std::to_string(v.stepsLeft) + " after " + std::to_string(ticks) + " ticks from "
                        + std::to_string(before));
        return true;
    }

    void Mouse(bool twice) {
        const CPoint point{Uniform(-50, 1700), Uniform(-50, 1200)};
        const UINT flags = (Chance(20) ? MK_SHIFT : 0) | (Chance(20) ? MK_CONTROL : 0);
        Note(std::string(twice ? "double click " : "click ") + std::to_string(point.x) + "," + std::to_string(point.y));
        if (twice)
            host.doubleClick(view(), point, flags);
        else
            host.click(view(), point, flags);
    }

    void Menu() {
        static constexpr UINT kCommands[] = {ID_APP_ABOUT,  ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE,
                                             ID_FILE_PRINT, ID_EDIT_UNDO, ID_NEXT_PANE, 0};
        const int pick = Uniform(0, 9);
        if (pick >= 8) {
            Note("menu highlight and close");
            host.menuSelect(pick == 8 ? ID_APP_EXIT : ID_APP_ABOUT);
            host.menuClose();
            return;
        }
        const UINT command = kCommands[pick];
        // The About box: the web page button a few times, or the close box,
        // then OK.
        host.modalScript = [this](CDialog& dialog) {
            for (int clicks = Uniform(0, 3); clicks > 0; --clicks)
                host.clickButton(dialog, Chance(50) ? IDC_WEBPAGE : IDCANCEL);
            if (Chance(20)) host.requestClose(dialog);
            host.clickButton(dialog, IDOK);
        };
        host.fileDialogAnswers = {Chance(50) ? std::optional<std::string>(home + "/doc.vx") : std::nullopt};
        Note("menu command " + std::to_string(command));
        host.menuCommand(command);
    }

    void Resize() {
        const int width = Chance(5) ? 0 : Uniform(1, 1700), height = Chance(5) ? 0 : Uniform(1, 1200);
        Note("resize " + std::to_string(width) + "x" + std::to_string(height));
        host.resizeFrame(frame(), width, height);
    }

    // The scene: a dimension in range, both slots built for it, the timer
    // running, the steps left within what the keys and clicks can set.
    bool Invariants() {
        const CVexaView& v = view();
        const int n = v.dimension;
        if (n < 2 || n > CVexaView::kMaxDimension) return Fail("dimension " + std::to_string(n));
        if (v.shapeCount != 2 || v.shapeCapacity != CVexaView::kShapeSlots) return Fail("shape count");
        const Shape& cube = v.shapes[0];
        const Shape& axes = v.shapes[1];
        const bool cubeShape = cube.vertexCount == (1 << n) && cube.edgeCount == n << (n - 1)
                               && cube.vertices.size() == static_cast<size_t>(cube.vertexCount) * n
                               && cube.edges.size() == static_cast<size_t>(cube.edgeCount);
        const bool axesShape = axes.vertexCount == n + 1 && axes.edgeCount == n
                               && axes.vertices.size() == static_cast<size_t>(n + 1) * n
                               && axes.edges.size() == static_cast<size_t>(n);
        if (!cubeShape || !axesShape) return Fail("shapes do not fit dimension " + std::to_string(n));
        // Edges change only with the dimension: look at them then.
        if (n != checkedDimension) {
            for (const Shape* shape : {&cube, &axes})
                for (const auto& [a, b] : shape->edges)
                    if (a < 0 || b < 0 || a >= shape->vertexCount || b >= shape->vertexCount)
                        return Fail("an edge joins a corner that does not exist");
            checkedDimension = n;
        }
        if (v.stepsLeft < 0 || v.stepsLeft > CVexaView::kSpaceSteps)
            return Fail("steps left " + std::to_string(v.stepsLeft));
        if (!host.timerRunning(v, CVexaView::kTimerId)) return Fail("the timer stopped");
        return true;
    }

    bool Fail(const std::string& what) {
        std::ostringstream trail;
        for (const std::string& event : recent)
            trail << "\n  " << event;
        ADD_FAILURE() << what << " at event " << event << " of the run with VEXA_SOAK_SEED=" << seed
                      << "; the last events:" << trail.str();
        return false;
    }

    uint64_t seed = EnvNumber("VEXA_SOAK_SEED", 20261216);
    uint64_t events = EnvNumber("VEXA_SOAK_EVENTS", 1000000);
    uint64_t event = 0;
    std::mt19937_64 random{seed};
    std::deque<std::string> recent;
    int checkedDimension = 0;
    int restarts = 0;
};

TEST_F(Soak, RandomInputKeepsTheSceneWhole) {
    ASSERT_TRUE(Start());
    int highest = 0;
    uint64_t ticksChecked = 0;
    for (event = 0; event < events; ++event) {
        if (!app->m_pMainWnd) {
            ASSERT_TRUE(Restart()) << "restart at event " << event;
        }
        const int kind = Uniform(0, 999);
        bool ok = true;
        if (kind < 450) {
            Key();
        } else if (kind < 700) {
            ok = Ticks();
            ++ticksChecked;
        } else if (kind < 750) {
            const int ms = Uniform(1, 60);
            Note("busy " + std::to_string(ms) + " ms");
            host.advanceBusy(static_cast<uint64_t>(ms));
        } else if (kind < 830) {
            Mouse(false);
        } else if (kind < 870) {
            Mouse(true);
        } else if (kind < 940) {
            Menu();
        } else if (kind < 950) {
            Resize();
        } else if (kind < 999 || Chance(80)) {
            Note("paint");
            host.pumpPaints();
        } else {
            Note("exit");
            host.menuCommand(ID_APP_EXIT);
        }
        if (!ok) return;
        // The host keeps a record of every box, dialog and printed page for
        // tests to look at; a million events would fill the memory with them.
        host.messageBoxes.clear();
        host.fileDialogs.clear();
        host.openedUrls.clear();
        host.printSetups.clear();
        host.printJobs.clear();
        host.modalDialogs.clear();
        // Closing the window (Exit, Alt+F4) ends the program: start it again.
        if (!app->m_pMainWnd) continue;
        if (!Invariants()) return;
        highest = std::max(highest, view().dimension);
    }
    std::printf("soak: %" PRIu64 " events from VEXA_SOAK_SEED=%" PRIu64 ", %" PRIu64
                " tick events checked, highest dimension %d, %d restarts\n",
                events, seed, ticksChecked, highest, restarts);
    if (events >= 500000) {
        EXPECT_EQ(highest, CVexaView::kMaxDimension) << "the run never reached the top dimension";
    }
}

}  // namespace
