/*
 * Starts the program and checks where its main window sends input: commands along the handler
 * chain, accelerators to their commands, plain keys to the view, menu prompts and lock keys to the
 * status bar. Handlers and view write to one shared log, so comparing the whole log shows both who
 * received something and that nobody else did. The fixture clears it after start-up, and tests
 * that send several inputs either clear it again or expect the entries to add up.
 */
#include "TestShell.h"

namespace coretest {
namespace {

class FrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(View(), nullptr);
        Log().clear();
    }
};

TEST_F(FrameTest, StartUpBuildsAnUntitledDocumentInAVisibleFrameWithTheViewFocused) {
    EXPECT_EQ(host.window(*Frame())->title, "Untitled - vexa");
    EXPECT_TRUE(host.window(*Frame())->visible);
    EXPECT_EQ(host.window(*Frame())->menu, AfxResources().menu(kResource));
    EXPECT_EQ(host.focus(), View());
    EXPECT_EQ(View()->GetDocument(), Doc());
    EXPECT_EQ(host.window(*View())->parent, Frame());
    EXPECT_EQ(host.statusText(0), "Ready");
}

TEST_F(FrameTest, CommandGoesToTheFirstOfViewDocumentFrameApplication) {
    const struct {
        UINT command;
        const char* handler;
    } rows[] = {
        {ID_ALL_FOUR, "view"},
        {ID_DOC_FRAME_APP, "doc"},
        {ID_FRAME_APP, "frame"},
        {ID_APP_ONLY, "app"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        Log().clear();
        EXPECT_TRUE(Frame()->OnCmdMsg(row.command, 0));
        // A single entry proves that routing stops at the first taker; a command passed further
        // along would log a second name.
        EXPECT_EQ(Log(), std::vector<std::string>{row.handler});
    }
    Log().clear();
    // FALSE tells the caller that nobody in the chain took the command.
    EXPECT_FALSE(Frame()->OnCmdMsg(ID_NOBODY, 0));
    EXPECT_TRUE(Log().empty());
}

TEST_F(FrameTest, EditAndPaneAcceleratorsDoNothingAndNeverReachTheView) {
    const struct {
        const char* name;
        UINT key;
        BYTE modifiers;
    } dead[] = {
        {"Ctrl+Z", 'Z', FCONTROL},           {"Alt+Backspace", VK_BACK, FALT},    {"Ctrl+X", 'X', FCONTROL},
        {"Shift+Delete", VK_DELETE, FSHIFT}, {"Ctrl+C", 'C', FCONTROL},           {"Ctrl+Insert", VK_INSERT, FCONTROL},
        {"Ctrl+V", 'V', FCONTROL},           {"Shift+Insert", VK_INSERT, FSHIFT}, {"F6", VK_F6, 0},
        {"Shift+F6", VK_F6, FSHIFT},
    };
    for (const auto& combo : dead) {
        SCOPED_TRACE(combo.name);
        Log().clear();
        host.keyDown(combo.key, combo.modifiers);
        // The combinations are swallowed, not just left without a command: otherwise they would
        // show up as "key:" entries, as Ctrl+F6, which is not in this table, does in a later test.
        EXPECT_TRUE(Log().empty());
    }
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_TRUE(host.fileDialogs.empty());
}

TEST_F(FrameTest, FileAcceleratorsReachTheirCommands) {
    host.keyDown('N', FCONTROL);
    EXPECT_EQ(Log(), std::vector<std::string>{"newdoc"});

    // No answer is queued, so this dialog is cancelled and the document stays untitled. That is
    // why Ctrl+S below asks for a path.
    host.keyDown('O', FCONTROL);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].kind, FileDialogKind::Open);

    host.keyDown('S', FCONTROL);  // untitled: asks where to save
    ASSERT_EQ(host.fileDialogs.size(), 2u);
    EXPECT_EQ(host.fileDialogs[1].kind, FileDialogKind::Save);

    // Set before the key is sent, because the setup dialog is answered while the command runs.
    host.printSetupAnswer = HeadlessHost::PrintSetupAnswer::Cancel;
    host.keyDown('P', FCONTROL);
    ASSERT_EQ(host.printSetups.size(), 1u);
    EXPECT_TRUE(host.printSetups[0].showDialog);
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(Log(), std::vector<std::string>{"newdoc"});  // no key reached the view
}

TEST_F(FrameTest, PlainKeysReachTheViewButAltKeysDoNot) {
    host.keyDown('N');
    host.keyDown('N', FSHIFT);
    host.keyDown(VK_F4);
    host.keyDown('N', FALT);
    host.keyDown(VK_F6, FCONTROL);
    host.keyDown('1', FALT | FSHIFT);
    // N is 78 with or without Shift, F4 is 115 and Ctrl+F6 gives 117. The two Alt combinations
    // leave no entry.
    EXPECT_EQ(Log(), (std::vector<std::string>{"key:78", "key:78", "key:115", "key:117"}));
    // F4 without Alt is an ordinary key and must not close the window.
    EXPECT_TRUE(host.exists(*Frame()));
}

TEST_F(FrameTest, OutOfMemoryInAHandlerIsReportedAndTheProgramGoesOn) {
    host.keyDown(kThrowKey);
    host.menuCommand(ID_THROWS);
    // One exception comes from a key and one from a command, and each gives its own message. The
    // 'A' sent next shows that messages are still delivered.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Out of memory.", "Out of memory."}));
    host.keyDown('A');
    EXPECT_EQ(Log(), std::vector<std::string>{"key:65"});
}

TEST_F(FrameTest, MenuPromptsShowInTheMessagePane) {
    host.menuSelect(ID_APP_EXIT);
    EXPECT_EQ(host.statusText(0), "Quit the application; prompts to save documents");
    host.menuSelect(ID_APP_ABOUT);
    EXPECT_EQ(host.statusText(0), "Display program information, version number and copyright");
    // A submenu has no prompt of its own, so the pane goes blank. "Ready" comes back only when the
    // menu closes.
    host.menuSelect(0, MF_POPUP);
    EXPECT_EQ(host.statusText(0), "");
    // Puts a prompt up again, so the empty text that follows proves it was cleared and is not left
    // from the step before.
    host.menuSelect(ID_APP_EXIT);
    host.menuSelect(40000);  // no prompt string
    EXPECT_EQ(host.statusText(0), "");
    host.menuSelect(ID_APP_EXIT);
    host.menuClose();
    EXPECT_EQ(host.statusText(0), "Ready");
}

TEST_F(FrameTest, LockIndicatorsShowOnlyWhileTheirKeyIsOn) {
    EXPECT_EQ(host.statusText(1), "");
    // The panes are brought up to date when the host goes idle, so each change here is followed by
    // an event: first a clock tick, then a key.
    host.lockKeysOn = {VK_CAPITAL, VK_SCROLL};
    host.advance(1);  // the host goes idle after the tick
    EXPECT_EQ(host.statusText(1), "CAP");
    EXPECT_EQ(host.statusText(2), "");
    EXPECT_EQ(host.statusText(3), "SCRL");
    host.lockKeysOn = {VK_NUMLOCK};
    host.keyDown('A');
    EXPECT_EQ(host.statusText(1), "");
    EXPECT_EQ(host.statusText(2), "NUM");
    EXPECT_EQ(host.statusText(3), "");
}

TEST_F(FrameTest, FocusOnTheFrameGoesToTheView) {
    host.click(*Frame(), {5, 5});
    EXPECT_EQ(host.focus(), View());
}

TEST_F(FrameTest, ExitClosesTheFrameAndEndsTheLoop) {
    // Fetched while the windows exist, because m_pMainWnd is null after the exit.
    CFrameWnd* frame = Frame();
    CView* view = View();
    host.menuCommand(ID_APP_EXIT);
    EXPECT_FALSE(host.exists(*frame));
    EXPECT_FALSE(host.exists(*view));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // The exit has already asked the loop to end, so it returns 0 at once and does not wait for
    // input.
    EXPECT_EQ(host.runMessageLoop(), 0);
}

TEST_F(FrameTest, NewAndOpenReuseTheDocumentFrameAndView) {
    CDocument* doc = Doc();
    CView* view = View();
    const std::string path = temp.file("cube.vx");
    WriteFile(path, "");
    // The only answer queued: the first Open uses it up, and the second finds none.
    host.fileDialogAnswers = {path};
    host.menuCommand(ID_FILE_OPEN);
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(View(), view);
    EXPECT_EQ(host.window(*Frame())->title, "cube.vx - vexa");
    EXPECT_EQ(app->recentFiles()->files(), std::vector<std::string>{path});
    host.menuCommand(ID_FILE_OPEN);  // cancelled
    EXPECT_EQ(Doc()->GetPathName(), path);
    host.menuCommand(ID_FILE_NEW);
    EXPECT_EQ(host.window(*Frame())->title, "Untitled - vexa");
    EXPECT_EQ(Doc(), doc);
}

}  // namespace
}  // namespace coretest
