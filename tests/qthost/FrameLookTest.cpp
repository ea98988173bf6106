// How the frame looks: its icon in both sizes, every separator of its menu
// drawn, and the sunken edge around the view.
#include "QtHostFixture.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace qthosttest {
namespace {

using FrameLookTest = FrameFixture;

TEST_F(FrameLookTest, WindowIconHasBothSizes) {
    const QList<QSize> sizes = Widget(frame.get())->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST(ProgramPictures, BothIconsAreBuiltInInBothSizes) {
    const struct {
        const char* name;
        int size;
    } pictures[] = {{"vexa.png", 32}, {"vexa16.png", 16}, {"vexaDoc.png", 32}, {"vexaDoc16.png", 16}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(QImage(QStringLiteral(":/vexa/") + picture.name).size(), QSize(picture.size, picture.size));
    }
}

// The row of a separator's line in the popup, in column x: the lowest row of
// its box that is not the menu's background; -1 when there is none.
int LineRow(const QImage& popup, const QRect& box, int x, QRgb background) {
    for (int y = box.bottom(); y >= box.top(); --y)
        if (popup.pixel(x, y) != background) return y;
    return -1;
}

TEST_F(FrameLookTest, LeadingSeparatorIsDrawnLikeTheOneBetweenItems) {
    QMenu* menu = static_cast<QMainWindow*>(Widget(frame.get()))->menuBar()->actions().value(0)->menu();
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    ASSERT_TRUE(actions[0]->isSeparator());
    ASSERT_TRUE(actions[2]->isSeparator());
    const QRect leading = menu->actionGeometry(actions[0]);
    const QRect run = menu->actionGeometry(actions[1]);
    const QRect middle = menu->actionGeometry(actions[2]);
    EXPECT_FALSE(leading.isEmpty());
    EXPECT_LE(leading.bottom(), run.top());
    EXPECT_EQ(leading.height(), middle.height());

    // Each separator's line has the menu's background above it: the leading
    // one must not merge into the popup's border.
    const QImage popup = menu->grab().toImage();
    const int x = popup.width() / 2;
    const QRgb background = popup.pixel(x, middle.top() - 1);
    const int leadingLine = LineRow(popup, leading, x, background);
    const int middleLine = LineRow(popup, middle, x, background);
    ASSERT_GT(leadingLine, 0);
    ASSERT_GT(middleLine, 0);
    EXPECT_EQ(popup.pixel(x, leadingLine), popup.pixel(x, middleLine));
    EXPECT_EQ(popup.pixel(x, leadingLine - 1), background) << "the leading line touches the border";
    EXPECT_EQ(popup.pixel(x, middleLine - 1), background);
    menu->hide();
}

TEST_F(FrameLookTest, ViewSitsInATwoPixelSunkenEdge) {
    QWidget* window = Widget(frame.get());
    QWidget* view = Widget(&View());
    const QWidget* edge = view->parentWidget();
    ASSERT_NE(edge, window);
    EXPECT_EQ(view->size(), edge->size() - QSize(4, 4));
    EXPECT_EQ(view->mapTo(edge, QPoint(0, 0)), QPoint(2, 2));
    EXPECT_EQ(View().surface().width(), view->width());
    EXPECT_EQ(View().surface().height(), view->height());

    const QImage image = window->grab().toImage();
    const QRect client(view->mapTo(window, QPoint(0, 0)), view->size());
    const QPoint mid = client.center();
    auto gray = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    const struct {
        const char* name;
        int outer, inner;  // grey levels of the outer and the inner line
        bool darkSide;
    } sides[] = {
        {"top", gray(mid.x(), client.top() - 2), gray(mid.x(), client.top() - 1), true},
        {"left", gray(client.left() - 2, mid.y()), gray(client.left() - 1, mid.y()), true},
        {"bottom", gray(mid.x(), client.bottom() + 2), gray(mid.x(), client.bottom() + 1), false},
        {"right", gray(client.right() + 2, mid.y()), gray(client.right() + 1, mid.y()), false},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.name);
        if (side.darkSide) {
            EXPECT_GT(side.outer, 64) << "outer line: dark grey";
            EXPECT_LT(side.outer, 192);
            EXPECT_LT(side.inner, 80) << "inner line: near black";
        } else {
            EXPECT_GE(side.outer, 248) << "outer line: white";
            EXPECT_GT(side.inner, 192) << "inner line: light grey";
            EXPECT_LT(side.inner, 248);
        }
    }
}

}  // namespace
}  // namespace qthosttest
