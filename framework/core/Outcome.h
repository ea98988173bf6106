#pragma once
// What became of something that can fail for a reason outside the program (a
// file, the system, the user's input): it worked, or it did not and why()
// says why in words for a message ("Permission denied"). Whatever can fail so
// returns one, in place of a bool beside a string to fill; a class that keeps
// a failure hands it out as one. The type is [[nodiscard]], so a failure that
// goes unread is a compile warning.
#include <string>
#include <utility>

class [[nodiscard]] Outcome {
public:
    // It worked.
    static Outcome ok() { return Outcome(false, {}); }
    // It did not, because of `why`.
    static Outcome failed(std::string why) { return Outcome(true, std::move(why)); }
    // It did not, and there is nothing to tell: the user cancelled, or asked
    // the program to stop.
    static Outcome cancelled() { return Outcome(true, {}); }

    // True when it worked.
    explicit operator bool() const { return !failed_; }
    // Why it did not work; empty when it did, or when it was cancelled.
    const std::string& why() const { return why_; }

private:
    Outcome(bool failed, std::string why) : failed_(failed), why_(std::move(why)) {}

    bool failed_;
    std::string why_;
};
