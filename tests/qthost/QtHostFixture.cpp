/*
 * Builds and takes down the small program that the host tests drive. SetUp first fills the
 * resource table, then creates the application, the frame with its view, and the status bar, and
 * returns only once the view has the keyboard focus. From then on the view's handlers append
 * whatever reaches them to one list, in order of arrival, which tests read back. WaitFor lets Qt
 * work in the meantime, and TearDown destroys the window before the objects behind it.
 */
#include "QtHostFixture.h"

#include "StatusBarWidget.h"
#include "core/Gdi.h"

#include <QApplication>
#include <QElapsedTimer>

namespace qthosttest {

// Lets the frame make the view by itself: SetUp hands over only the runtime class, and LoadFrame
// creates the object from it.
IMPLEMENT_DYNCREATE(TestView, CView)

BEGIN_MESSAGE_MAP(TestView, CView)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_COMMAND(ID_TEST_RUN, TestView::OnRun)
    ON_COMMAND(ID_TEST_STOP, TestView::OnStop)
END_MESSAGE_MAP()

void TestView::OnDraw(CDC* dc) { dc->GetSafeHdc()->fillRect(0, 0, 20, 20, PixelFromColorRef(kDrawnColor)); }
// The repeat count is not recorded; the flags are the key message's own.
void TestView::OnKeyDown(UINT key, UINT, UINT flags) { received.push_back({WM_KEYDOWN, key, flags, {}}); }
void TestView::OnLButtonDown(UINT keys, CPoint point) { received.push_back({WM_LBUTTONDOWN, keys, 0, point}); }
void TestView::OnLButtonDblClk(UINT keys, CPoint point) { received.push_back({WM_LBUTTONDBLCLK, keys, 0, point}); }
void TestView::OnTimer(UINT_PTR id) { received.push_back({WM_TIMER, static_cast<UINT>(id), 0, {}}); }
void TestView::OnRun() { received.push_back({WM_COMMAND, ID_TEST_RUN, 0, {}}); }
void TestView::OnStop() { received.push_back({WM_COMMAND, ID_TEST_STOP, 0, {}}); }

// The condition is tested before the clock, so one that already holds succeeds without any event
// being processed. Each round handles events for at most about 20 ms before asking again.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 2000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void FrameFixture::SetUp() {
    // The strings, menu, icon and accelerators must be in place before LoadFrame, which looks them
    // up by kFrameResource.
    ResourceTable& res = AfxResources();
    res.addString(kFrameResource, "Host Test");
    res.addString(ID_TEST_RUN, "Runs the test\nRun");
    res.addString(ID_TEST_STOP, "Stops the test\nStop");
    res.addString(ID_INDICATOR_CAPS, "CAP");
    res.addMenu(
        kFrameResource,
        {{"&Test", 0, {{"", 0, {}}, {"&Run\tCtrl+N", ID_TEST_RUN, {}}, {"", 0, {}}, {"&Stop\tF6", ID_TEST_STOP, {}}}}});
    res.addIcon(kFrameResource, {"vexa.png", "vexa16.png"});
    res.addAccelerators(kFrameResource, {{'N', FVIRTKEY | FCONTROL, ID_TEST_RUN}, {VK_F6, FVIRTKEY, ID_TEST_STOP}});

    app = std::make_unique<TestApp>();
    frame = std::make_unique<TestFrame>();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    ASSERT_TRUE(frame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW, nullptr, &context));
    ASSERT_TRUE(frame->statusBar.Create(frame.get()));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    ASSERT_TRUE(frame->statusBar.SetIndicators(indicators, 2));
    app->m_pMainWnd = frame.get();
    frame->InitialUpdateFrame(nullptr, TRUE);
    // Focus arrives through events, not with the call that shows the window. Without this wait,
    // keys sent by a test could go out before the view can get them.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Widget(&View()); }));
}

void FrameFixture::TearDown() {
    // SetUp may have stopped at a failed assertion, and a test may have closed the window itself,
    // so both the frame and its handle are checked.
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    // Widgets given to deleteLater are deleted here; processEvents alone does not carry out such
    // deletions when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // The frame goes before the application it belongs to.
    frame.reset();
    app.reset();
}

QString FrameFixture::MessagePane() const {
    const auto* bar = dynamic_cast<StatusBarWidget*>(Widget(&frame->statusBar));
    // An empty text also stands for a status bar that has no widget of the expected type.
    return bar ? bar->paneText(0) : QString();
}

}  // namespace qthosttest
