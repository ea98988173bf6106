#pragma once
// A tiny program on the framework (application, frame with menu, accelerators
// and status bar, a view that records what reaches it) shown by the Qt host on
// Qt's offscreen platform.
#include "QtHost.h"
#include "core/CFrameWnd.h"
#include "core/CView.h"
#include "core/CWinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qthosttest {

constexpr UINT kFrameResource = 128;
// Menu "&Test": a separator, "&Run", a separator, "&Stop". The frame's icon is
// the program's own (its pictures are linked into the test program).
constexpr UINT ID_TEST_RUN = 32771;   // menu "&Test" > "&Run", accelerator Ctrl+N
constexpr UINT ID_TEST_STOP = 32772;  // menu "&Test" > "&Stop", accelerator F6
constexpr COLORREF kDrawnColor = RGB(200, 10, 20);

// The host every test uses (made by the test program's main).
QtHost& Host();

// Processes Qt events until `done` or about two seconds have passed.
bool WaitFor(const std::function<bool()>& done);

struct Received {
    UINT message = 0;
    UINT value = 0;  // key code, command id, timer id, mouse key flags
    UINT flags = 0;  // key-message flags
    CPoint point;
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC* dc) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT keys, CPoint point);
    void OnLButtonDblClk(UINT keys, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnRun();
    void OnStop();
    std::vector<Received> received;
    DECLARE_MESSAGE_MAP()
};

class TestFrame : public CFrameWnd {
public:
    CStatusBar statusBar;
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("qthost-test") {}
};

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestView& View() const { return *static_cast<TestView*>(frame->GetActiveView()); }
    QWidget* Widget(const CWnd* wnd) const { return Host().widgetOf(wnd); }
    // The message pane's text as the status bar shows it.
    QString MessagePane() const;

    std::unique_ptr<TestApp> app;
    std::unique_ptr<TestFrame> frame;
};

}  // namespace qthosttest
