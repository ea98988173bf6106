#pragma once
// A host that keeps every window, timer, dialog and print job in memory, with
// a clock advanced by hand, so the framework and the program run in tests.
#include "core/CWnd.h"
#include "core/Host.h"
#include "gdi/PixelBuffer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class HeadlessHost : public Host {
public:
    struct Window {
        WindowKind kind = WindowKind::Frame;
        bool dialog = false;
        CWnd* parent = nullptr;
        std::string title;
        DWORD style = 0;
        const std::vector<MenuItem>* menu = nullptr;
        std::vector<std::string> icon;
        bool visible = false;
        int showCommand = SW_HIDE;         // the last one asked for
        std::map<int, std::string> panes;  // status bars
        int presents = 0;                  // how often pixels were shown
    };
    struct MessageBoxRecord {
        std::string text;
        std::string caption;
        UINT type = 0;
    };
    struct FileDialogRecord {
        FileDialogKind kind;
        std::string initialPath;
    };
    struct PrintRecord {
        PrintJob job;
        std::vector<PixelBuffer> pages;
    };
    enum class PrintSetupAnswer { Ok, Cancel, NoPrinter };

    HeadlessHost();
    ~HeadlessHost() override;

    // --- Host ---
    bool createWindow(CWnd& wnd, const WindowCreateInfo& info) override;
    void destroyWindow(CWnd& wnd) override;
    void showWindow(CWnd& wnd, int showCommand) override;
    void setWindowText(CWnd& wnd, const std::string& text) override;
    void setFocus(CWnd& wnd) override;
    void invalidate(CWnd& wnd) override;
    void present(CWnd& wnd, const PixelRect& changed) override;
    bool setTimer(CWnd& wnd, UINT_PTR id, UINT milliseconds) override;
    void killTimer(CWnd& wnd, UINT_PTR id) override;
    void setStatusPaneText(CWnd& statusBar, int pane, const std::string& text) override;
    // Dispatches queued posts until postQuit; returns its code, or
    // kLoopRanDry when the queue emptied first (a test that forgot to quit).
    int runMessageLoop() override;
    void postQuit(int exitCode) override;
    // Records the dialog, shown and focused.
    bool createDialog(CDialog& dialog, const DialogTemplate& dialogTemplate) override;
    // Runs `modalScript` (which presses the dialog's buttons); returns the
    // EndDialog result, or kLoopRanDry when the script left the dialog open.
    int runModal(CDialog& dialog) override;
    void endModal(CDialog& dialog, int result) override;
    int messageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override;
    std::optional<std::string> fileDialog(CWnd* owner, FileDialogKind kind, const std::string& initialPath) override;
    bool shellOpen(const std::string& target) override;
    bool lockKeyOn(UINT virtualKey) override;
    Outcome printSetup(CWnd* owner, PrintJob& job) override;
    Outcome printPages(PrintJob& job, const std::function<void(DeviceContext& dc, int page)>& drawPage) override;

    static constexpr int kLoopRanDry = -1;

    // --- sizes (before the windows are shown) ---
    int frameWidth = 1600, frameHeight = 1100;
    int viewWidth = 1600, viewHeight = 1080;
    int statusBarHeight = 20;
    // Resizes the frame and, inside it, its views (less the status bar), as
    // the user dragging the frame's border does.
    void resizeFrame(CWnd& frame, int width, int height);

    // --- the clock ---
    std::uint64_t now() const { return now_; }
    // Time passes with the program idle: every timer fires each time it is due.
    void advance(std::uint64_t milliseconds);
    // Time passes with the program busy: nothing fires meanwhile, and each
    // timer that fell due has one tick waiting for the next advance().
    void advanceBusy(std::uint64_t milliseconds);

    // --- input (each message delivered through DeliverMessage) ---
    // To the focused window, made by MakeKeyMessage (with Alt and no Control a
    // system key). In a dialog, Escape is the cancel command and Enter the OK
    // command.
    void keyDown(UINT virtualKey, BYTE modifiers = 0, bool repeat = false);
    void keyUp(UINT virtualKey, BYTE modifiers = 0);
    // Down and up at `point`; the window gets the focus first.
    void click(CWnd& wnd, CPoint point, UINT keyFlags = 0);
    // The window system's sequence: down, up, double click, up.
    void doubleClick(CWnd& wnd, CPoint point, UINT keyFlags = 0);
    // Highlights a menu item of the main window (WM_MENUSELECT).
    void menuSelect(UINT itemId, UINT flags = 0);
    // The menu closes without a choice.
    void menuClose();
    // The user chooses a menu item: the menu closes and the command is sent.
    void menuCommand(UINT commandId);
    // Dialog buttons and the window's close box.
    void clickButton(CWnd& dialog, int controlId);
    void requestClose(CWnd& wnd);
    void requestClose(CWnd* wnd);
    // Sends WM_PAINT to every window with a paint pending.
    void pumpPaints();
    // Queued for runMessageLoop.
    void post(CWnd& wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void post(std::function<void()> task);

    // --- what happened ---
    const Window* window(const CWnd& wnd) const;
    bool exists(const CWnd& wnd) const { return window(wnd) != nullptr; }
    CWnd* focus() const { return focus_; }
    // Text of a pane of the (first) status bar; empty when there is none.
    std::string statusText(int pane = 0) const;
    bool timerRunning(const CWnd& wnd, UINT_PTR id) const;
    // When the timer next falls due (at or before now() when a tick waits).
    std::optional<std::uint64_t> timerDue(const CWnd& wnd, UINT_PTR id) const;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<FileDialogRecord> fileDialogs;
    std::vector<std::string> openedUrls;
    std::vector<PrintJob> printSetups;
    std::vector<PrintRecord> printJobs;
    std::vector<std::string> modalDialogs;  // captions, in the order shown
    bool quitPosted() const { return quitPosted_; }

    // --- scripted answers ---
    std::deque<std::optional<std::string>> fileDialogAnswers;  // empty: cancel
    int messageBoxAnswer = IDOK;
    bool shellOpenWorks = true;
    PrintSetupAnswer printSetupAnswer = PrintSetupAnswer::Ok;
    int pageWidth = 850, pageHeight = 1100;
    std::string printFailure;  // non-empty: printPages fails with this text
    std::function<void(CDialog&)> modalScript;
    std::set<UINT> lockKeysOn;
    std::set<WindowKind> failingWindowKinds;  // createWindow refuses these

private:
    struct Timer {
        CWnd* wnd;
        UINT_PTR id;
        std::uint64_t interval;
        std::uint64_t due;
    };
    struct Modal {
        CDialog* dialog;
        std::optional<int> result;
    };

    void deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE modifiers = 0);
    void sizeNewWindows();
    void fireDueTimers(std::uint64_t until);

    std::map<const CWnd*, Window> windows_;
    std::vector<CWnd*> creationOrder_;
    std::vector<CWnd*> unsized_;
    std::vector<CWnd*> paintOrder_;
    std::vector<Timer> timers_;
    std::vector<Modal> modals_;
    std::deque<std::function<void()>> queue_;
    CWnd* focus_ = nullptr;
    std::uint64_t now_ = 0;
    bool quitPosted_ = false;   // ever, for tests
    bool pendingQuit_ = false;  // not yet seen by runMessageLoop
    int quitCode_ = 0;
};
