#pragma once
// Folds key repeats that arrive while the program is busy into one key-down
// message with a repeat count, as the window system does on the original
// platform: a held key then never queues more work than the program can do.
//
// An auto-repeated key-down is held back until the event loop comes round
// (`post` runs a task then); further repeats of the same key to the same
// window that arrive before that only raise its count. Any other key message
// delivers the held one first, so the order of keys is kept.
#include "core/CWnd.h"

#include <functional>
#include <optional>

class KeyRepeatMerger {
public:
    using Deliver = std::function<void(const MSG&)>;
    using Post = std::function<void(std::function<void()>)>;

    KeyRepeatMerger(Deliver deliver, Post post) : deliver_(std::move(deliver)), post_(std::move(post)) {}

    // Takes one translated key message; `autoRepeat` says the window system
    // made it by repeating a held key.
    void key(const MSG& msg, bool autoRepeat);
    // Delivers the held repeat, if any, now.
    void flush();
    // Drops the held repeat (its window is going away).
    void discard() { held_.reset(); }

private:
    Deliver deliver_;
    Post post_;
    std::optional<MSG> held_;
};
