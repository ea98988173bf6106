// Modal dialogs from templates: layout in dialog units, buttons as commands
// through the message map, Escape and close as cancel, focus on the default
// button, the view's focus back afterwards, and running out of memory in a
// button's handler.
#include "QtHostFixture.h"

#include "DialogWidget.h"
#include "core/Afx.h"
#include "core/CDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace qthosttest {
namespace {

constexpr UINT kDialogResource = 100;
constexpr int IDC_LINK = 1001;
constexpr int IDC_TEXT = 1002;
constexpr const char* kLinkTarget = "https://example.org/vexa";

// Builds the template shared by both dialogs. Control rectangles hold left, top, right and bottom,
// not a size: OK at 178, 7, 210, 21 is 32 units wide and 14 high.
DialogTemplate TestTemplate() {
    DialogTemplate t;
    t.rect = {0, 0, 217, 55};
    t.pointSize = 8;
    using Kind = DialogControl::Kind;
    t.controls = {
        {Kind::Static, IDC_TEXT, {40, 10, 159, 18}, "Fish & Chips 1.0", false, false, true},
        {Kind::PushButton, IDC_LINK, {40, 30, 110, 44}, "&Home page", true, false, false},
        {Kind::DefPushButton, IDOK, {178, 7, 210, 21}, "OK", true, true, false},
    };
    return t;
}

class LinkDialog : public CDialog {
public:
    LinkDialog() : CDialog(kDialogResource) {}
    // The fixture replaces the host's opener, so this call ends up as an entry in opened and no
    // browser is started.
    void OnLink() { ShellExecuteA(nullptr, "open", kLinkTarget, nullptr, nullptr, SW_SHOWNORMAL); }
    DECLARE_MESSAGE_MAP()
};

// Only the link button has an entry here. OK and Cancel have none and go on to CDialog, which is
// named as the base map.
BEGIN_MESSAGE_MAP(LinkDialog, CDialog)
    ON_BN_CLICKED(IDC_LINK, LinkDialog::OnLink)
END_MESSAGE_MAP()

// A dialog whose link button runs out of memory.
class GreedyDialog : public CDialog {
public:
    GreedyDialog() : CDialog(kDialogResource) {}
    // The exception leaves the handler and has to be caught before it reaches Qt's event loop,
    // which does not support exceptions thrown through it.
    void OnLink() { throw std::bad_alloc(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GreedyDialog, CDialog)
    ON_BN_CLICKED(IDC_LINK, GreedyDialog::OnLink)
END_MESSAGE_MAP()

class DialogWidgetTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        AfxResources().addDialog(kDialogResource, TestTemplate());
        savedOpener = Host().opener;
        // The lambda holds this fixture's address, so the saved opener must be put back in
        // TearDown() before the fixture is gone. Returning true reports the target as opened.
        Host().opener = [this](const std::string& target) {
            opened.push_back(target);
            return true;
        };
    }
    void TearDown() override {
        Host().opener = savedOpener;
        FrameFixture::TearDown();
    }

    // Runs the dialog; `script` runs once it is shown, with its widget.
    int RunDialog(const std::function<void(DialogWidget&)>& script) { return RunDialog(dialog, script); }
    // DoModal() blocks until the dialog ends, so the script is queued first and runs from the
    // dialog's own event loop. The script has to end the dialog, by end() or by a button or key,
    // or this call does not return. The result is the code the dialog ended with.
    int RunDialog(CDialog& shown, const std::function<void(DialogWidget&)>& script) {
        QTimer::singleShot(0, [this, &shown, script] {
            auto* widget = dynamic_cast<DialogWidget*>(Widget(&shown));
            // Being visible is not enough: the focus and key tests need the dialog to be the
            // active window.
            if (!widget || !WaitFor([&] { return widget->isVisible() && widget->isActiveWindow(); })) {
                ADD_FAILURE() << "the dialog did not show";
                // Ends the modal loop so that the test fails instead of hanging. The code -2 is
                // neither IDOK nor IDCANCEL, so it cannot pass for a real answer.
                if (widget) widget->end(-2);
                return;
            }
            script(*widget);
        });
        return static_cast<int>(shown.DoModal());
    }

    LinkDialog dialog;
    std::vector<std::string> opened;
    std::function<bool(const std::string&)> savedOpener;
};

TEST_F(DialogWidgetTest, ControlsArePlacedInDialogUnits) {
    RunDialog([](DialogWidget& widget) {
        const DialogWidget::BaseUnits units = widget.units();
        // Dialog units are a quarter of the horizontal base unit and an eighth of the vertical
        // one, rounded to the nearest pixel.
        auto px = [](int dlu, int base, int divisor) {
            return static_cast<int>(std::lround(dlu * base / double(divisor)));
        };
        struct Expected {
            int id;
            int x, y, right, bottom;  // dialog units
        };
        for (const Expected& e : {Expected{IDC_TEXT, 40, 10, 159, 18}, Expected{IDOK, 178, 7, 210, 21}}) {
            QWidget* control = widget.control(e.id);
            ASSERT_NE(control, nullptr) << e.id;
            // Edges are rounded first and the size is their difference. With a vertical base of
            // 10, OK runs from 8.75 to 26.25, that is 9 to 26, and is 17 high; rounding its 14
            // units alone would give 18.
            const QRect expected(px(e.x, units.x, 4), px(e.y, units.y, 8),
                                 px(e.right, units.x, 4) - px(e.x, units.x, 4),
                                 px(e.bottom, units.y, 8) - px(e.y, units.y, 8));
            EXPECT_EQ(control->geometry(), expected) << e.id;
        }
        EXPECT_EQ(widget.client()->size(), QSize(px(217, units.x, 4), px(55, units.y, 8)));
        const QFontMetrics metrics(widget.font());
        EXPECT_EQ(units.y, metrics.height());
        // The horizontal base unit need not be computed the way Qt averages its characters, so a
        // difference of up to 2 pixels is accepted.
        EXPECT_NEAR(units.x, metrics.averageCharWidth(), 2);
        widget.end(IDOK);
    });
}

TEST_F(DialogWidgetTest, StaticTextWithoutPrefixKeepsItsAmpersand) {
    RunDialog([](DialogWidget& widget) {
        EXPECT_EQ(static_cast<QLabel*>(widget.control(IDC_TEXT))->text(), "Fish & Chips 1.0");
        widget.end(IDOK);
    });
}

TEST_F(DialogWidgetTest, FocusStartsOnTheDefaultButton) {
    RunDialog([](DialogWidget& widget) {
        // The link button comes before OK in the template, so taking the first button in order
        // would fail here.
        EXPECT_EQ(QApplication::focusWidget(), widget.control(IDOK));
        EXPECT_TRUE(static_cast<QPushButton*>(widget.control(IDOK))->isDefault());
        widget.end(IDOK);
    });
}

TEST_F(DialogWidgetTest, ButtonsSendTheirCommandsThroughTheMessageMap) {
    const int result = RunDialog([](DialogWidget& widget) {
        // The link's command must leave the dialog open, or the click on OK that follows would
        // have no button to reach.
        QTest::mouseClick(widget.control(IDC_LINK), Qt::LeftButton);
        QTest::mouseClick(widget.control(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(opened, std::vector<std::string>{kLinkTarget});
}

TEST_F(DialogWidgetTest, EscapeAndCloseRequestCancel) {
    struct Case {
        const char* name;
        std::function<void(DialogWidget&)> action;
    };
    const Case cases[] = {
        {"Escape", [](DialogWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Close", [](DialogWidget& w) { w.close(); }},
    };
    // The same dialog object is run twice, so this also requires that DoModal() can be called
    // again after the dialog has ended.
    for (const Case& c : cases)
        EXPECT_EQ(RunDialog(c.action), IDCANCEL) << c.name;
}

TEST_F(DialogWidgetTest, ReturnPressesTheDefaultButton) {
    EXPECT_EQ(RunDialog([](DialogWidget& w) { QTest::keyClick(&w, Qt::Key_Return); }), IDOK);
}

TEST_F(DialogWidgetTest, ViewHasTheFocusAgainAfterTheDialog) {
    RunDialog([](DialogWidget& widget) { widget.end(IDOK); });
    // The C++ object outlives its window: once DoModal() has returned, the handle must be cleared.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Widget(&View()); }));
    // The key goes to whichever widget has the focus, not to the view by name. Exactly one message
    // received also means that nothing from the dialog leaked to the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(View().received.size(), 1u);
    EXPECT_EQ(View().received[0].value, VK_UP);
}

TEST_F(DialogWidgetTest, OutOfMemoryInAButtonHandlerIsReportedAndTheProgramGoesOn) {
    GreedyDialog greedy;
    ::testing::internal::CaptureStderr();
    const int result = RunDialog(greedy, [](DialogWidget& widget) {
        QTest::mouseClick(widget.control(IDC_LINK), Qt::LeftButton);
        // The dialog still answers its buttons.
        QTest::mouseClick(widget.control(IDOK), Qt::LeftButton);
    });
    // Capturing ends here, before the checks, so that their own failure messages are printed
    // normally.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, IDOK);
    EXPECT_NE(errors.find("qthost-test: Out of memory.\n"), std::string::npos) << errors;
    // And so does the program.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Widget(&View()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(View().received.size(), 1u);
    EXPECT_EQ(View().received[0].value, VK_UP);
}

}  // namespace
}  // namespace qthosttest
