// Key repeats that pile up while the program is busy become one key-down
// with a count; everything else passes in order.
#include "KeyInput.h"

#include "core/HostInput.h"
#include "core/MessageMap.h"
#include "core/WinConstants.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

// Feeds key messages to KeyInput and compares what comes out with what should. Two queues stand in
// for the program: the merger's deliveries are recorded as message, key and repeat count, and the
// tasks it posts wait in a list until Idle runs them. A test that calls key() without Idle
// therefore plays a busy program, and Idle plays the event loop getting its turn. The tests rely
// on that split, so tasks must run nowhere but in Idle.
struct Delivered {
    UINT message;
    WPARAM key;
    WORD count;
    bool operator==(const Delivered&) const = default;
};

class KeyRepeats : public ::testing::Test {
protected:
    MSG Key(UINT message, UINT key, CWnd* target = nullptr) {
        return MakeMessage(target ? target : &view, message, key, MAKELPARAM(1, 0));
    }
    // The event loop comes round: what was posted runs.
    void Idle() {
        while (!posted.empty()) {
            auto task = std::move(posted.front());
            // The task leaves the queue before it runs, so one that posts another task can do so
            // freely, and the loop then runs that one too.
            posted.pop_front();
            task();
        }
    }

    CWnd view, other;
    std::vector<Delivered> delivered;
    std::deque<std::function<void()>> posted;
    KeyInput merger{{},
                    [this](const MSG& msg) {
                        // The low word of lParam is the repeat count. Key() builds each message
                        // with a count of 1, so a higher number can only come from merging.
                        delivered.push_back({msg.message, msg.wParam, LOWORD(static_cast<std::uintptr_t>(msg.lParam))});
                    },
                    [this](std::function<void()> task) { posted.push_back(std::move(task)); }};
};

TEST_F(KeyRepeats, RepeatsThatArriveWhileBusyBecomeOneKeyDownWithACount) {
    merger.key(Key(WM_KEYDOWN, 'Z'), false);  // the first press goes at once
    for (int i = 0; i < 64; ++i)
        merger.key(Key(WM_KEYDOWN, 'Z'), true);
    // None of the 64 repeats has come out yet: they wait for the posted task.
    EXPECT_EQ(delivered, (std::vector<Delivered>{{WM_KEYDOWN, 'Z', 1}}));
    Idle();
    EXPECT_EQ(delivered, (std::vector<Delivered>{{WM_KEYDOWN, 'Z', 1}, {WM_KEYDOWN, 'Z', 64}}));
    // Not busy: each repeat is handled before the next arrives.
    merger.key(Key(WM_KEYDOWN, 'Z'), true);
    Idle();
    merger.key(Key(WM_KEYDOWN, 'Z'), true);
    Idle();
    // Four deliveries in all: the press, the merged 64, and two single repeats. The last has count
    // 1, so the count starts afresh after each delivery.
    EXPECT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered.back(), (Delivered{WM_KEYDOWN, 'Z', 1}));
}

TEST_F(KeyRepeats, AnyOtherKeyMessageDeliversTheHeldRepeatFirst) {
    const struct {
        const char* name;
        MSG next;
        bool autoRepeat;
    } rows[] = {
        {"the release", Key(WM_KEYUP, 'Z'), false},
        {"another key's press", Key(WM_KEYDOWN, 'X'), false},
        {"another key's repeat", Key(WM_KEYDOWN, 'X'), true},
        {"the same key for another window", Key(WM_KEYDOWN, 'Z', &other), true},
        {"the same key as a system key", Key(WM_SYSKEYDOWN, 'Z'), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        delivered.clear();
        merger.key(Key(WM_KEYDOWN, 'Z'), true);
        merger.key(Key(WM_KEYDOWN, 'Z'), true);
        merger.key(row.next, row.autoRepeat);
        // Needed for the rows whose next message is itself a repeat, since that one may be held in
        // turn until the loop comes round.
        Idle();
        ASSERT_EQ(delivered.size(), 2u);
        // The two held repeats come out as one message with count 2, ahead of the message that
        // ended the run.
        EXPECT_EQ(delivered[0], (Delivered{WM_KEYDOWN, 'Z', 2}));
        EXPECT_EQ(delivered[1].message, row.next.message);
        EXPECT_EQ(delivered[1].key, row.next.wParam);
    }
}

}  // namespace
