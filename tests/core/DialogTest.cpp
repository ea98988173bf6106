/*
 * Runs modal dialogs against the scripted host and checks what ends them and with which result.
 * DoModal does not return until the dialog ends, so each test that needs user input stores it in
 * host.modalScript beforehand, and the host plays it while the dialog is up. The fixture registers
 * the template and starts the program first, so focus and frame can be compared afterwards.
 */
#include "TestShell.h"

#include "core/CDialog.h"

namespace coretest {
namespace {

constexpr UINT kDialog = 100;
// Sharing the id with Cancel means that Escape and a close request land in OnLink too, not only a
// click on the button.
constexpr int kLinkButton = IDCANCEL;

// A dialog that keeps Cancel for itself, as the About box does with its link.
class LinkDialog : public CDialog {
public:
    LinkDialog() : CDialog(kDialog) {}
    void OnLink() { ++links; }
    int links = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LinkDialog, CDialog)
    ON_BN_CLICKED(kLinkButton, LinkDialog::OnLink)
END_MESSAGE_MAP()

class DialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DialogTemplate dialog;
        dialog.caption = "About";
        AfxResources().addDialog(kDialog, dialog);
        ASSERT_TRUE(Start());
    }
};

TEST_F(DialogTest, PlainDialogEndsWithTheButtonOrCloseRequest) {
    const struct {
        const char* name;
        std::function<void(CDialog&)> script;
        int result;
    } rows[] = {
        {"OK button", [&](CDialog& d) { host.clickButton(d, IDOK); }, IDOK},
        {"Enter", [&](CDialog&) { host.keyDown(VK_RETURN); }, IDOK},
        {"Cancel button", [&](CDialog& d) { host.clickButton(d, IDCANCEL); }, IDCANCEL},
        {"Escape", [&](CDialog&) { host.keyDown(VK_ESCAPE); }, IDCANCEL},
        {"close request", [&](CDialog& d) { host.requestClose(d); }, IDCANCEL},
        {"Alt+F4", [&](CDialog&) { host.keyDown(VK_F4, FALT); }, IDCANCEL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.modalScript = row.script;
        CDialog dialog(kDialog);
        EXPECT_EQ(dialog.DoModal(), row.result);
        EXPECT_FALSE(host.exists(dialog));
        EXPECT_EQ(host.focus(), View());
        EXPECT_TRUE(host.exists(*Frame()));
    }
}

TEST_F(DialogTest, ADialogThatHandlesCancelStaysOpenOnEscapeAndClose) {
    LinkDialog dialog;
    Log().clear();
    host.modalScript = [&](CDialog& d) {
        host.clickButton(d, kLinkButton);
        host.keyDown(VK_ESCAPE);
        host.requestClose(d);
        EXPECT_TRUE(host.exists(d));
        host.keyDown('N', FCONTROL);  // the frame's accelerators are not the dialog's
        host.clickButton(d, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One each from the click, Escape and the close request. None of them ended the dialog; the OK
    // click did.
    EXPECT_EQ(dialog.links, 3);
    EXPECT_EQ(host.modalDialogs, std::vector<std::string>{"About"});
    // Ctrl+N would have logged "newdoc" had it reached the frame.
    EXPECT_TRUE(Log().empty());
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOne) {
    CDialog dialog(4242);
    // No template is registered under 4242, so DoModal fails before the host shows a dialog.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(host.modalDialogs.empty());
}

}  // namespace
}  // namespace coretest
