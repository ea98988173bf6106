/*
 * Plays the part of a window system in memory: it keeps a table of windows, a queue of posted
 * tasks, timers on a simulated clock and a paint list, and it records dialogs, print jobs and
 * opened targets instead of showing them. Calls from the program change this state, while the
 * driving calls (keys, clicks, menus, time, paints) turn it into messages handed to
 * DeliverMessage. Nothing runs by itself: timers fire from advance(), paints from pumpPaints() and
 * posted tasks from runMessageLoop(). A message handler may destroy windows, so the table is
 * consulted again between messages.
 */
#include "HeadlessHost.h"

#include "core/CDialog.h"
#include "core/CFrameWnd.h"
#include "core/CWinApp.h"
#include "core/HostInput.h"
#include "core/PageRenderer.h"
#include "gdi/DeviceContext.h"

#include <algorithm>
#include <utility>

namespace {
// Bounds the repainting of a window that invalidates itself while it paints; without a limit
// pumpPaints() would never return.
constexpr int kMaxPaintRounds = 8;

template <class T>
void eraseValue(std::vector<T>& items, const T& value) {
    items.erase(std::remove(items.begin(), items.end(), value), items.end());
}
}  // namespace

HeadlessHost::HeadlessHost() { AfxSetHost(this); }

HeadlessHost::~HeadlessHost() {
    // Each sink set in createWindow() captures this host, so a surface that outlives the host must
    // not keep it.
    for (auto& [wnd, record] : windows_)
        const_cast<CWnd*>(wnd)->surface().setPresentSink(nullptr);
    AfxSetHost(nullptr);
}

bool HeadlessHost::createWindow(CWnd& wnd, const WindowCreateInfo& info) {
    // Refuses before anything is recorded, so a failed creation leaves no entry to undo.
    if (failingWindowKinds.count(info.kind)) return false;
    Window record;
    record.kind = info.kind;
    record.parent = info.parent;
    record.title = info.title;
    record.style = info.style;
    record.menu = info.menu;
    record.icon = info.icon;
    // Children show with their parent; a frame waits for ShowWindow.
    record.visible = info.kind != WindowKind::Frame;
    windows_[&wnd] = record;
    creationOrder_.push_back(&wnd);
    // Sized later, after WM_CREATE, as a window system sizes a new window.
    unsized_.push_back(&wnd);
    // The sink holds the window by reference and is cleared again in destroyWindow(), before that
    // reference can go stale.
    wnd.surface().setPresentSink([this, &wnd](const PixelRect& changed) { present(wnd, changed); });
    return true;
}

void HeadlessHost::destroyWindow(CWnd& wnd) {
    // A window without an entry, such as one destroyed twice, is ignored. Otherwise its address
    // must leave the lists below too, since later loops would send messages through it.
    if (!windows_.erase(&wnd)) return;
    wnd.surface().setPresentSink(nullptr);
    eraseValue(creationOrder_, &wnd);
    eraseValue(unsized_, &wnd);
    eraseValue(paintOrder_, &wnd);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.wnd == &wnd; }),
                  timers_.end());
    if (focus_ == &wnd) focus_ = nullptr;
}

void HeadlessHost::showWindow(CWnd& wnd, int showCommand) {
    auto it = windows_.find(&wnd);
    if (it == windows_.end()) return;
    it->second.visible = showCommand != SW_HIDE;
    it->second.showCommand = showCommand;
    // Showing one window sizes all that are still waiting, in creation order, not just this one.
    sizeNewWindows();
}

void HeadlessHost::setWindowText(CWnd& wnd, const std::string& text) {
    if (auto it = windows_.find(&wnd); it != windows_.end()) it->second.title = text;
}

void HeadlessHost::setFocus(CWnd& wnd) {
    // Returning early when the focus is already here keeps a WM_SETFOCUS handler that sets the
    // same focus again from recursing.
    if (!exists(wnd) || focus_ == &wnd) return;
    CWnd* old = focus_;
    focus_ = &wnd;
    wnd.SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void HeadlessHost::invalidate(CWnd& wnd) {
    // A window is listed once however often it is invalidated, and keeps its first place in the
    // paint order.
    if (exists(wnd) && std::find(paintOrder_.begin(), paintOrder_.end(), &wnd) == paintOrder_.end())
        paintOrder_.push_back(&wnd);
}

void HeadlessHost::present(CWnd& wnd, const PixelRect&) {
    if (auto it = windows_.find(&wnd); it != windows_.end()) ++it->second.presents;
}

bool HeadlessHost::setTimer(CWnd& wnd, UINT_PTR id, UINT milliseconds) {
    if (!exists(wnd)) return false;
    // An interval of 0 would leave the timer due at the same instant after each tick, and
    // fireDueTimers() would loop forever.
    const std::uint64_t interval = std::max<UINT>(milliseconds, 1);
    for (Timer& t : timers_) {
        // Setting a timer that already runs restarts it: with the clock at 70, a new interval of
        // 100 makes it due at 170, whatever it was before.
        if (t.wnd == &wnd && t.id == id) {
            t.interval = interval;
            t.due = now_ + interval;
            return true;
        }
    }
    timers_.push_back({&wnd, id, interval, now_ + interval});
    return true;
}

void HeadlessHost::killTimer(CWnd& wnd, UINT_PTR id) {
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.wnd == &wnd && t.id == id; }),
        timers_.end());
}

void HeadlessHost::setStatusPaneText(CWnd& statusBar, int pane, const std::string& text) {
    if (auto it = windows_.find(&statusBar); it != windows_.end()) it->second.panes[pane] = text;
}

int HeadlessHost::runMessageLoop() {
    // A quit is noticed only between tasks: the task that posts it finishes, idle work runs once
    // more, and tasks behind it stay queued. An empty queue without a quit ends the loop with
    // kLoopRanDry, where a real loop would wait.
    while (!pendingQuit_ && !queue_.empty()) {
        auto task = std::move(queue_.front());
        queue_.pop_front();
        task();
        RunIdleUpdate();
    }
    if (!pendingQuit_) return kLoopRanDry;
    // The request is used up here so that a later loop can run; quitPosted_ stays set.
    pendingQuit_ = false;
    return quitCode_;
}

void HeadlessHost::postQuit(int exitCode) {
    pendingQuit_ = true;
    quitPosted_ = true;
    quitCode_ = exitCode;
}

bool HeadlessHost::createDialog(CDialog& dialog, const DialogTemplate& dialogTemplate) {
    Window record;
    record.dialog = true;
    record.title = dialogTemplate.caption;
    record.visible = true;
    record.parent = dialog.owner();
    // The entry must exist before setFocus() below, which ignores unknown windows. A dialog joins
    // neither creationOrder_ nor unsized_, so sizeNewWindows() does not size it.
    windows_[&dialog] = record;
    modalDialogs.push_back(dialogTemplate.caption);
    modals_.push_back({&dialog, std::nullopt});
    setFocus(dialog);
    return true;
}

int HeadlessHost::runModal(CDialog& dialog) {
    const auto ended = [&] { return modals_.back().result.has_value(); };
    // A dialog already ended before this point, for example while it was being set up, keeps that
    // result and the script is not run.
    if (!ended() && modalScript) modalScript(dialog);
    // With no script, or one that leaves the dialog open, the result is kLoopRanDry rather than a
    // wait for input.
    const int result = modals_.back().result.value_or(kLoopRanDry);
    modals_.pop_back();
    return result;
}

void HeadlessHost::endModal(CDialog& dialog, int result) {
    // Searches from the innermost dialog outwards and only stores the result; the entry stays on
    // the stack until runModal() reads and pops it.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        if (it->dialog == &dialog) {
            it->result = result;
            return;
        }
    }
}

int HeadlessHost::messageBox(CWnd*, const std::string& text, const std::string& caption, UINT type) {
    messageBoxes.push_back({text, caption, type});
    return messageBoxAnswer;
}

std::optional<std::string> HeadlessHost::fileDialog(CWnd*, FileDialogKind kind, const std::string& initialPath) {
    fileDialogs.push_back({kind, initialPath});
    // Answers are used up in order, one per call; once they run out, the dialog counts as
    // dismissed without a path.
    if (fileDialogAnswers.empty()) return std::nullopt;
    auto answer = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    return answer;
}

bool HeadlessHost::shellOpen(const std::string& target) {
    openedUrls.push_back(target);
    return shellOpenWorks;
}

bool HeadlessHost::lockKeyOn(UINT virtualKey) { return lockKeysOn.count(virtualKey) != 0; }

Outcome HeadlessHost::printSetup(CWnd*, PrintJob& job) {
    // Recorded before the page size is filled in, so the record shows the job as the caller passed
    // it.
    printSetups.push_back(job);
    switch (printSetupAnswer) {
    case PrintSetupAnswer::Ok:
        job.pageWidth = pageWidth;
        job.pageHeight = pageHeight;
        return Outcome::ok();
    case PrintSetupAnswer::Cancel: return Outcome::cancelled();
    case PrintSetupAnswer::NoPrinter: return Outcome::failed("No printer is available.");
    }
    return Outcome::cancelled();
}

Outcome HeadlessHost::printPages(PrintJob& job, const std::function<void(DeviceContext& dc, int page)>& drawPage) {
    if (!printFailure.empty()) return Outcome::failed(printFailure);
    // The job is copied before rendering starts, so changes made to it while pages are drawn do
    // not show in the record.
    PrintRecord record{job, {}};
    RenderPages(job, drawPage, [&record](int, const PixelBuffer& page, const PixelRect&) {
        record.pages.push_back(page);
        return true;
    });
    printJobs.push_back(std::move(record));
    return Outcome::ok();
}

void HeadlessHost::advance(std::uint64_t milliseconds) {
    sizeNewWindows();
    const std::uint64_t until = now_ + milliseconds;
    fireDueTimers(until);
    now_ = until;
    RunIdleUpdate();
}

// Moves the clock without firing timers, as if the program were too busy to handle them; they
// become overdue and fire in the next advance().
void HeadlessHost::advanceBusy(std::uint64_t milliseconds) { now_ += milliseconds; }

void HeadlessHost::fireDueTimers(std::uint64_t until) {
    for (;;) {
        // Handlers may set or kill timers: look for the next one afresh each time.
        std::size_t next = timers_.size();
        // Picks the earliest due timer; on a tie the strict comparison keeps the one set first.
        for (std::size_t i = 0; i < timers_.size(); ++i)
            if (timers_[i].due <= until && (next == timers_.size() || timers_[i].due < timers_[next].due)) next = i;
        if (next == timers_.size()) return;
        // The reference is good only until deliver(), whose handler may change timers_, so the
        // next due time is stored first. With an interval of 100 due at 100, advance(250) from 0
        // ticks at 100 and 200 and leaves it due at 300. After advanceBusy(350) instead,
        // advance(0) ticks once at 350 and leaves it due at 450.
        Timer& timer = timers_[next];
        now_ = std::max(now_, timer.due);
        // The next tick counts from now: ticks missed while busy are not made up.
        timer.due = now_ + timer.interval;
        deliver(timer.wnd, WM_TIMER, timer.id, 0);
    }
}

void HeadlessHost::keyDown(UINT virtualKey, BYTE modifiers, bool repeat) {
    sizeNewWindows();
    CWnd* target = focus_;
    if (!target) return;
    const Window* record = window(*target);
    // Alt+F4 closes the dialog itself when it has the focus; from any other window it climbs the
    // parents and closes the outermost one.
    if (modifiers == FALT && virtualKey == VK_F4) {
        CWnd* top = target;
        while (top->GetParent() && !(record && record->dialog))
            top = top->GetParent();
        requestClose(top);
        return;
    }
    // Plain Escape and Enter press Cancel and OK, and the dialog sees no key message for them.
    // With a modifier held they go through as ordinary keys.
    if (record && record->dialog && modifiers == 0 && (virtualKey == VK_ESCAPE || virtualKey == VK_RETURN)) {
        clickButton(*target, virtualKey == VK_ESCAPE ? IDCANCEL : IDOK);
        return;
    }
    DeliverMessage(MakeKeyMessage(target, virtualKey, modifiers, repeat ? KeyAction::Repeat : KeyAction::Press));
}

void HeadlessHost::keyUp(UINT virtualKey, BYTE modifiers) {
    if (!focus_) return;
    DeliverMessage(MakeKeyMessage(focus_, virtualKey, modifiers, KeyAction::Release));
}

void HeadlessHost::resizeFrame(CWnd& frame, int width, int height) {
    sizeNewWindows();
    if (!exists(frame)) return;
    frame.hostResized(badge(), width, height);
    // Walks a copy, because a resize handler that creates or destroys windows would change
    // creationOrder_ under the loop.
    for (CWnd* wnd : std::vector<CWnd*>(creationOrder_)) {
        const Window* record = window(*wnd);
        if (!record || record->parent != &frame) continue;
        // The view gets what the status bar leaves, never less than zero: with a bar of 20, a
        // frame height of 600 gives 580 and a height of 10 gives 0.
        if (record->kind == WindowKind::View) wnd->hostResized(badge(), width, std::max(0, height - statusBarHeight));
        if (record->kind == WindowKind::StatusBar) wnd->hostResized(badge(), width, statusBarHeight);
    }
}

void HeadlessHost::click(CWnd& wnd, CPoint point, UINT keyFlags) {
    sizeNewWindows();
    if (!exists(wnd)) return;
    setFocus(wnd);
    deliver(&wnd, WM_LBUTTONDOWN, MK_LBUTTON | keyFlags, PointParam(point));
    // The button-down handler may have destroyed the window, in which case no button-up follows.
    if (exists(wnd)) deliver(&wnd, WM_LBUTTONUP, keyFlags, PointParam(point));
}

void HeadlessHost::doubleClick(CWnd& wnd, CPoint point, UINT keyFlags) {
    // Gives the order Windows uses: down, up, double-click, up. The second press arrives as
    // WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
    click(wnd, point, keyFlags);
    if (!exists(wnd)) return;
    deliver(&wnd, WM_LBUTTONDBLCLK, MK_LBUTTON | keyFlags, PointParam(point));
    if (exists(wnd)) deliver(&wnd, WM_LBUTTONUP, keyFlags, PointParam(point));
}

void HeadlessHost::menuSelect(UINT itemId, UINT flags) {
    if (CWnd* frame = AfxGetMainWnd())
        deliver(frame, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(itemId), static_cast<WORD>(flags)), 0);
}

void HeadlessHost::menuClose() {
    if (CWnd* frame = AfxGetMainWnd()) {
        deliver(frame, WM_MENUSELECT, MAKEWPARAM(0, static_cast<WORD>(MF_MENUCLOSED)), 0);
        // The first message may have closed or replaced the main window, so it is compared before
        // the second is sent.
        if (AfxGetMainWnd() == frame) deliver(frame, WM_EXITMENULOOP, 0, 0);
    }
}

void HeadlessHost::menuCommand(UINT commandId) {
    // The menu closes before its command arrives, and the main window is fetched anew because
    // closing runs handlers.
    menuClose();
    if (CWnd* frame = AfxGetMainWnd()) deliver(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(commandId), 0), 0);
}

void HeadlessHost::clickButton(CWnd& dialog, int controlId) {
    if (!exists(dialog)) return;
    deliver(&dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlId), static_cast<WORD>(BN_CLICKED)), 0);
}

void HeadlessHost::requestClose(CWnd& wnd) { requestClose(&wnd); }

void HeadlessHost::requestClose(CWnd* wnd) {
    if (!wnd || !exists(*wnd)) return;
    deliver(wnd, WM_CLOSE, 0, 0);
}

void HeadlessHost::pumpPaints() {
    sizeNewWindows();
    for (int round = 0; round < kMaxPaintRounds && !paintOrder_.empty(); ++round) {
        // Taking the whole list first puts windows invalidated during painting into the next
        // round. What is left after the last round waits for the next call.
        const std::vector<CWnd*> pending = std::exchange(paintOrder_, {});
        for (CWnd* wnd : pending)
            if (exists(*wnd) && wnd->paintPending()) deliver(wnd, WM_PAINT, 0, 0);
    }
}

void HeadlessHost::post(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* target = &wnd;
    queue_.push_back([this, target, message, wParam, lParam] {
        // Checked when the task runs, not when it is posted, so a message for a window destroyed
        // meanwhile is dropped.
        if (exists(*target)) deliver(target, message, wParam, lParam);
    });
}

void HeadlessHost::post(std::function<void()> task) { queue_.push_back(std::move(task)); }

// Looks up by address alone without touching the window, so a destroyed one yields null. The
// returned pointer dies with the entry in destroyWindow().
const HeadlessHost::Window* HeadlessHost::window(const CWnd& wnd) const {
    const auto it = windows_.find(&wnd);
    return it == windows_.end() ? nullptr : &it->second;
}

std::string HeadlessHost::statusText(int pane) const {
    for (CWnd* wnd : creationOrder_) {
        const Window* record = window(*wnd);
        // The first status bar created answers; a pane that was never set, or no bar at all, reads
        // as empty text.
        if (record && record->kind == WindowKind::StatusBar) {
            const auto it = record->panes.find(pane);
            return it == record->panes.end() ? std::string() : it->second;
        }
    }
    return {};
}

bool HeadlessHost::timerRunning(const CWnd& wnd, UINT_PTR id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.wnd == &wnd && t.id == id; });
}

std::optional<std::uint64_t> HeadlessHost::timerDue(const CWnd& wnd, UINT_PTR id) const {
    for (const Timer& t : timers_)
        if (t.wnd == &wnd && t.id == id) return t.due;
    return std::nullopt;
}

void HeadlessHost::deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE modifiers) {
    DeliverMessage(MakeMessage(wnd, message, wParam, lParam, modifiers));
}

void HeadlessHost::sizeNewWindows() {
    while (!unsized_.empty()) {
        CWnd* wnd = unsized_.front();
        // Taken off the list before hostResized() runs, so a nested call from a handler neither
        // sizes this window twice nor upsets the loop.
        unsized_.erase(unsized_.begin());
        const Window* record = window(*wnd);
        if (!record) continue;
        switch (record->kind) {
        case WindowKind::Frame: wnd->hostResized(badge(), frameWidth, frameHeight); break;
        case WindowKind::View: wnd->hostResized(badge(), viewWidth, viewHeight); break;
        case WindowKind::StatusBar: wnd->hostResized(badge(), frameWidth, statusBarHeight); break;
        }
    }
}
