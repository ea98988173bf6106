// The frame and view on screen: keys reach the framework wherever the focus is
// in the frame, accelerators win over Qt, menus drive the status bar and
// commands, mouse input, painting, timers and closing.
#include "QtHostFixture.h"

#include "ViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

namespace qthosttest {
namespace {

using FrameWidgetTest = FrameFixture;

// Returns the menu under the first title of the menu bar. The frame must be a QMainWindow and its
// bar must have a title, since value(0) of an empty list is a null action.
QMenu* TestMenu(QWidget* frameWidget) {
    auto* window = static_cast<QMainWindow*>(frameWidget);
    return window->menuBar()->actions().value(0)->menu();
}

// Finds an item by its whole text, including the ampersand and the accelerator after the tab, such
// as "&Stop\tF6". The result is null when nothing matches, so a changed menu text shows up in the
// callers.
QAction* MenuAction(QWidget* frameWidget, const QString& text) {
    for (QAction* action : TestMenu(frameWidget)->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The pointer moved over `widget` with no button down (QTest's own move
// only sets a cursor position, which the offscreen platform reports to nobody).
void MovePointer(QWidget* widget, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers the move before it returns, so the widget has handled it when the
    // caller goes on.
    QApplication::sendEvent(widget, &move);
}

TEST_F(FrameWidgetTest, ShiftedDigitReachesTheViewAsTheDigitKey) {
    // Qt names the key by the character it produces, here the exclamation mark. The view must
    // still get the digit's virtual key, because its key table knows keys and not characters.
    QTest::keyClick(Widget(&View()), Qt::Key_Exclam, Qt::ShiftModifier);
    ASSERT_EQ(View().received.size(), 1u);
    EXPECT_EQ(View().received[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(View().received[0].value, static_cast<UINT>('1'));
}

TEST_F(FrameWidgetTest, KeysPressedOnTheFrameOrMenuBarGoToTheView) {
    auto* window = static_cast<QMainWindow*>(Widget(frame.get()));
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window->menuBar(), Qt::Key_Left);
    ASSERT_EQ(View().received.size(), 2u);
    EXPECT_EQ(View().received[0].value, VK_SPACE);
    EXPECT_EQ(View().received[1].value, VK_LEFT);
}

TEST_F(FrameWidgetTest, AcceleratorsBecomeCommandsNotKeys) {
    QTest::keyClick(Widget(&View()), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(Widget(&View()), Qt::Key_F6);
    // Two messages for two keys: each accelerator arrives as its command, with no WM_KEYDOWN
    // beside it.
    ASSERT_EQ(View().received.size(), 2u);
    EXPECT_EQ(View().received[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(View().received[0].value, ID_TEST_RUN);
    EXPECT_EQ(View().received[1].value, ID_TEST_STOP);
}

TEST_F(FrameWidgetTest, MenuTextsKeepMnemonicsAndShowAcceleratorsWithoutShortcuts) {
    QAction* run = MenuAction(Widget(frame.get()), "&Run\tCtrl+N");
    ASSERT_NE(run, nullptr);
    // The text after the tab is for display. A real QAction shortcut would let Qt act on Ctrl+N
    // itself, besides the framework's accelerator table.
    EXPECT_TRUE(run->shortcut().isEmpty());
    EXPECT_EQ(TestMenu(Widget(frame.get()))->title(), "&Test");
}

TEST_F(FrameWidgetTest, HoveredItemShowsItsPromptAndClosingTheMenuShowsReady) {
    QMenu* menu = TestMenu(Widget(frame.get()));
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    // hover() highlights the item without a pointer, and the prompt must be there at once. Ready
    // may return a little later, so it is waited for after the menu is hidden.
    MenuAction(Widget(frame.get()), "&Stop\tF6")->hover();
    EXPECT_EQ(MessagePane(), "Stops the test");
    menu->hide();
    EXPECT_TRUE(WaitFor([&] { return MessagePane() == "Ready"; })) << MessagePane().toStdString();
}

// The pointer highlights a title of the menu bar as it passes, but opens no
// menu: the message pane keeps "Ready". Opening the menu from the bar
// clears it for the menu's prompts.
TEST_F(FrameWidgetTest, APointerPassingOverTheMenuBarLeavesReady) {
    auto* window = static_cast<QMainWindow*>(Widget(frame.get()));
    QMenuBar* bar = window->menuBar();
    QMenu* menu = TestMenu(window);
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    MovePointer(bar, title);
    // Waiting for the highlight proves that the move reached the bar; without it the check for
    // Ready could pass because nothing had happened.
    ASSERT_TRUE(WaitFor([&] { return bar->activeAction() == menu->menuAction(); })) << "the title is not highlighted";
    MovePointer(bar, title + QPoint(2, 1));
    MovePointer(Widget(&View()), QPoint(30, 30));
    // Lets queued events run first, so that a late change of the message pane would be seen by the
    // check below.
    QApplication::processEvents();
    EXPECT_EQ(MessagePane().toStdString(), "Ready");

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    // The menu is open but no item is highlighted yet, so there is no prompt to show and the pane
    // is blank.
    EXPECT_EQ(MessagePane().toStdString(), "");
    menu->hide();
    EXPECT_TRUE(WaitFor([&] { return MessagePane() == "Ready"; })) << MessagePane().toStdString();
}

TEST_F(FrameWidgetTest, F10OpensTheFirstMenuAndReachesNothingElse) {
    auto* window = static_cast<QMainWindow*>(Widget(frame.get()));
    QTest::keyClick(Widget(&View()), Qt::Key_F10);
    QMenu* menu = TestMenu(window);
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(window->menuBar()->activeAction(), menu->menuAction());
    // F10 opens the menu in place of being passed on, so the view receives neither a key nor a
    // command.
    EXPECT_TRUE(View().received.empty());
    menu->hide();
}

TEST_F(FrameWidgetTest, ChosenMenuItemIsRoutedAsACommand) {
    MenuAction(Widget(frame.get()), "&Run\tCtrl+N")->trigger();
    // The command may arrive after trigger() has returned, so the test waits for it and does not
    // look at once.
    ASSERT_TRUE(WaitFor([&] { return !View().received.empty(); }));
    EXPECT_EQ(View().received[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(View().received[0].value, ID_TEST_RUN);
}

TEST_F(FrameWidgetTest, MouseClicksCarryKeyFlagsAndThePoint) {
    QWidget* view = Widget(&View());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 6));
    // A simulated double click can deliver an ordinary press before the double click message, so
    // the count is a lower bound and just the first and last messages are examined.
    ASSERT_GE(View().received.size(), 2u);
    EXPECT_EQ(View().received.front().message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(View().received.front().value, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(View().received.front().point, (CPoint{12, 34}));
    EXPECT_EQ(View().received.back().message, static_cast<UINT>(WM_LBUTTONDBLCLK));
    EXPECT_EQ(View().received.back().value, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(View().received.back().point, (CPoint{5, 6}));
}

TEST_F(FrameWidgetTest, ViewShowsItsSurfaceSizedToTheWidget) {
    QWidget* view = Widget(&View());
    // The surface is resized and painted from the event loop. Grabbing the widget before both are
    // done could show an old or empty picture.
    ASSERT_TRUE(WaitFor([&] { return !View().paintPending() && View().surface().width() == view->width(); }));
    EXPECT_EQ(View().surface().height(), view->height());
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, PixelFromColorRef(kDrawnColor));
    EXPECT_EQ(shown.pixel(30, 30) & 0xFFFFFF, kWindowBackground);

    // Pixels drawn later and presented show without a new WM_PAINT.
    HDC dc = GetDC(&View());
    // The square covers pixels 40 to 43 each way, so the sample at 41, 41 lies inside it.
    // Releasing the DC is what presents the drawing.
    dc->fillRect(40, 40, 4, 4, 0x0000FF00);
    ReleaseDC(&View(), dc);
    ASSERT_TRUE(WaitFor([&] { return (view->grab().toImage().pixel(41, 41) & 0xFFFFFF) == 0x00FF00; }));
}

// A window with an alpha channel (as on Wayland) shows the surface opaque,
// in its colours, though the surface's pixels leave their top byte 0.
TEST_F(FrameWidgetTest, ViewIsOpaqueInAWindowWithAnAlphaChannel) {
    QWidget* view = Widget(&View());
    ASSERT_TRUE(WaitFor([&] { return !View().paintPending() && View().surface().width() == view->width(); }));
    QImage window(view->size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency makes each pixel the view fails to paint show up with alpha
    // 0.
    window.fill(Qt::transparent);
    // DrawChildren is passed without DrawWindowBackground, so Qt does not fill the background
    // first and hide a surface drawn with alpha 0.
    view->render(&window, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const QPoint p : {QPoint(5, 5), QPoint(30, 30), QPoint(view->width() - 1, view->height() - 1)})
        EXPECT_EQ(qAlpha(window.pixel(p)), 255) << p.x() << "," << p.y();
    EXPECT_EQ(window.pixel(5, 5) & 0xFFFFFF, PixelFromColorRef(kDrawnColor));
    EXPECT_EQ(window.pixel(30, 30) & 0xFFFFFF, kWindowBackground);
}

TEST_F(FrameWidgetTest, TimerTicksUntilKilled) {
    ASSERT_EQ(View().SetTimer(7, 10, nullptr), 7u);
    // Two ticks are needed to show that the timer repeats and does not fire just once.
    ASSERT_TRUE(WaitFor([&] { return View().received.size() >= 2; }));
    EXPECT_EQ(View().received[0].message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(View().received[0].value, 7u);
    View().KillTimer(7);
    const std::size_t ticks = View().received.size();
    // Fifty milliseconds are five periods of this timer, enough for a tick to turn up if it were
    // still running.
    QTest::qWait(50);
    EXPECT_EQ(View().received.size(), ticks);
}

TEST_F(FrameWidgetTest, CloseRequestLetsTheFrameworkDestroyTheWindow) {
    Widget(frame.get())->close();
    // The frame and view objects still exist after the close, but their windows are gone: the
    // handle is null and neither maps to a widget any more.
    EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Widget(frame.get()), nullptr);
    EXPECT_EQ(Widget(&View()), nullptr);
}

}  // namespace
}  // namespace qthosttest
