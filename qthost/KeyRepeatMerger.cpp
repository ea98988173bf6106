/*
 * Keeps at most one auto-repeated key-down in held_, which key() fills or counts up and flush()
 * empties through deliver_.
 */
#include "KeyRepeatMerger.h"

#include "core/MessageMap.h"
#include "core/WinConstants.h"

namespace {

bool isKeyDown(const MSG& msg) { return msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN; }

}  // namespace

void KeyRepeatMerger::key(const MSG& msg, bool autoRepeat) {
    if (!autoRepeat || !isKeyDown(msg)) {
        flush();
        deliver_(msg);
        return;
    }
    if (held_ && held_->hwnd == msg.hwnd && held_->message == msg.message && held_->wParam == msg.wParam
        && held_->modifiers == msg.modifiers) {
        // The repeat count is the low word of lParam; it stops at its top.
        const auto bits = static_cast<std::uintptr_t>(held_->lParam);
        const WORD count = LOWORD(bits);
        if (count < 0xFFFF) held_->lParam = MAKELPARAM(static_cast<WORD>(count + 1), HIWORD(bits));
        return;
    }
    flush();
    held_ = msg;
    // The task captures this, so the merger must outlive it; if nothing is held by then, it does
    // nothing.
    post_([this] { flush(); });
}

void KeyRepeatMerger::flush() {
    if (!held_) return;
    const MSG msg = *held_;
    // Emptied before delivery, so a nested key() or flush() cannot send this message again.
    held_.reset();
    deliver_(msg);
}
