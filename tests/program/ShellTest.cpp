// The application shell: start-up, title, status bar, menu prompts, the
// About box, files, printing and the command line's outcomes.
#include "ProgramFixture.h"

#include "resource.h"
#include "vexa_rc.h"

#include <sys/stat.h>
#include <fstream>

namespace {

using Shell = ProgramTest;

TEST_F(Shell, StartsWithTitleStatusBarAndFocusedView) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame().GetWindowText(), "Untitled - vexa");
    EXPECT_TRUE(host.window(frame())->visible);
    EXPECT_EQ(host.focus(), &view());
    CStatusBar& bar = frame().statusBarWindow();
    // Pane 0 holds the message text and panes 1 to 3 the lock indicators; asserted first because
    // the checks below index them.
    ASSERT_EQ(bar.paneCount(), 4);
    EXPECT_EQ(bar.paneId(1), ID_INDICATOR_CAPS);
    EXPECT_EQ(host.statusText(0), "Ready");
    EXPECT_TRUE(host.timerRunning(view(), 0));
    EXPECT_EQ(view().dimension, 2);
}

TEST_F(Shell, LockIndicatorsShowOnlyWhileOn) {
    ASSERT_TRUE(Start());
    host.lockKeysOn = {VK_CAPITAL, VK_SCROLL};
    // Setting lockKeysOn only changes what the host reports; the key press makes the bar show it.
    // One press of Caps Lock brings Scroll Lock's pane up to date too.
    host.keyDown(VK_CAPITAL);
    EXPECT_EQ(host.statusText(1), "CAP");
    EXPECT_EQ(host.statusText(2), "");
    EXPECT_EQ(host.statusText(3), "SCRL");
    host.lockKeysOn.clear();
    host.keyDown(VK_CAPITAL);
    EXPECT_EQ(host.statusText(1), "");
}

TEST_F(Shell, MenuPromptsInTheStatusBar) {
    ASSERT_TRUE(Start());
    host.menuSelect(ID_APP_ABOUT);
    EXPECT_EQ(host.statusText(0), "Display program information, version number and copyright");
    host.menuSelect(ID_APP_EXIT);
    EXPECT_EQ(host.statusText(0), "Quit the application; prompts to save documents");
    host.menuClose();
    EXPECT_EQ(host.statusText(0), "Ready");
}

TEST_F(Shell, AboutBoxOpensThePageAndOnlyOkCloses) {
    ASSERT_TRUE(Start());
    bool stillOpenAfterCancel = false;
    // The script has to be in place before the menu command, because it runs while the box is open
    // and the command returns only after the box closes.
    host.modalScript = [&](CDialog& box) {
        host.clickButton(box, IDC_WEBPAGE);
        host.clickButton(box, IDC_WEBPAGE);
        host.keyDown(VK_ESCAPE);
        host.requestClose(box);
        stillOpenAfterCancel = host.exists(box);
        host.clickButton(box, IDOK);
    };
    host.menuCommand(ID_APP_ABOUT);
    EXPECT_TRUE(stillOpenAfterCancel);
    // Two button clicks, Escape and the close request make four openings: the last two open the
    // page instead of closing the box.
    EXPECT_EQ(host.openedUrls, std::vector<std::string>(4, about::kWebAddress));
    EXPECT_EQ(host.focus(), &view()) << "the view has the keyboard again";
}

TEST_F(Shell, AboutBoxStaysOpenWhenThePageCannotBeOpened) {
    ASSERT_TRUE(Start());
    host.shellOpenWorks = false;
    int result = 0;
    host.modalScript = [&](CDialog& box) {
        host.clickButton(box, IDC_WEBPAGE);
        EXPECT_TRUE(host.exists(box));
        host.clickButton(box, IDOK);
    };
    // Run directly and not through the menu, so that DoModal's result can be checked.
    CAboutBox box;
    result = box.DoModal();
    EXPECT_EQ(result, IDOK);
    // A page that fails to open is passed over silently, with no message box.
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(Shell, AnimationGoesOnWhileADialogIsOpen) {
    ASSERT_TRUE(Start());
    // The click sets 10000 steps going, so there is a running animation for the dialog to
    // interrupt.
    host.click(view(), {1, 1});
    host.modalScript = [&](CDialog& box) {
        host.advance(100);
        host.clickButton(box, IDOK);
    };
    host.menuCommand(ID_APP_ABOUT);
    // The timer ticks every 10 ms, so the 100 ms spent inside the dialog take 10 steps off the
    // 10000.
    EXPECT_EQ(view().stepsLeft, 10000 - 10);
}

TEST_F(Shell, SaveWritesAnEmptyFileAndOpenReadsNothing) {
    ASSERT_TRUE(Start());
    const std::string saved = home + "/cube.vexa";
    // The answer is queued before the key press because the file dialog opens and is answered
    // inside keyDown.
    host.fileDialogAnswers.push_back(saved);
    host.keyDown('S', FCONTROL);
    struct stat st {};
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    // The document has no content of its own: saving creates the file and leaves it at zero bytes.
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(frame().GetWindowText(), "cube.vexa - vexa");

    const std::string other = home + "/notes.txt";
    std::ofstream(other) << "not a vexa file, and that is fine";
    // Kept to show that opening a file changes the title and the recent list but leaves the scene
    // as it was.
    const int dimension = view().dimension;
    host.fileDialogAnswers.push_back(other);
    host.keyDown('O', FCONTROL);
    EXPECT_EQ(frame().GetWindowText(), "notes.txt - vexa");
    EXPECT_EQ(view().dimension, dimension);
    // Asserted so that the two lookups below stay in range; the newest file comes first.
    ASSERT_GE(app->recentFiles()->files().size(), 2u);
    EXPECT_EQ(app->recentFiles()->files()[0], other);
    EXPECT_EQ(app->recentFiles()->files()[1], saved);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(Shell, PrintCommandPrintsOneBlankPage) {
    ASSERT_TRUE(Start());
    // With a five-dimensional cube in the view, a blank page shows that printing does not draw the
    // scene.
    view().BuildCube(5);
    host.keyDown('P', FCONTROL);
    ASSERT_EQ(host.printSetups.size(), 1u);
    EXPECT_TRUE(host.printSetups[0].showDialog);
    ASSERT_EQ(host.printJobs.size(), 1u);
    ASSERT_EQ(host.printJobs[0].pages.size(), 1u);
    const PixelBuffer& page = host.printJobs[0].pages[0];
    // Every seventh pixel of every seventh row is sampled, and each must be white.
    for (int y = 0; y < page.height(); y += 7)
        for (int x = 0; x < page.width(); x += 7)
            ASSERT_EQ(page.pixel(x, y), 0x00FFFFFFu);
}

TEST_F(Shell, PrintSwitchPrintsWithoutDialogOrWindowAndEnds) {
    const std::string file = home + "/doc";
    std::ofstream(file) << "";
    // False only means there is no message loop to enter, which is normal after a print job; the
    // exit code of 0 below tells success from failure.
    EXPECT_FALSE(Start({"-p", file}));
    ASSERT_EQ(host.printJobs.size(), 1u);
    EXPECT_FALSE(host.printSetups[0].showDialog);
    EXPECT_EQ(app->m_nExitCode, 0);
    // The frame is still created for the job, but it is never shown.
    EXPECT_FALSE(host.window(frame())->visible);
}

TEST_F(Shell, PrintWithNoPrinterSaysSoAndFails) {
    const std::string file = home + "/doc";
    std::ofstream(file) << "";
    // Set before Start, because the print job runs inside InitInstance.
    host.printSetupAnswer = HeadlessHost::PrintSetupAnswer::NoPrinter;
    EXPECT_FALSE(Start({"-p", file}));
    EXPECT_TRUE(host.printJobs.empty());
    EXPECT_NE(app->m_nExitCode, 0);
    ASSERT_FALSE(host.messageBoxes.empty());
}

TEST_F(Shell, MissingFileAtStartUpEndsWithItsMessage) {
    const std::string missing = home + "/nothing/here.vexa";
    EXPECT_FALSE(Start({missing}));
    ASSERT_FALSE(host.messageBoxes.empty());
    EXPECT_EQ(host.messageBoxes.back().text, missing + " was not found.");
    EXPECT_NE(app->m_nExitCode, 0);
}

TEST_F(Shell, NoStatusBarMeansNoStart) {
    host.failingWindowKinds = {WindowKind::StatusBar};
    EXPECT_FALSE(Start());
    ASSERT_FALSE(host.messageBoxes.empty());
    // The missing status bar is reported as a failure to create the empty document, the step of
    // start-up that it breaks.
    EXPECT_EQ(host.messageBoxes.back().text, "Failed to create empty document.");
    EXPECT_NE(app->m_nExitCode, 0);
}

TEST_F(Shell, RecentFilesSurviveARestart) {
    const std::string a = home + "/a", b = home + "/b";
    std::ofstream(a) << "";
    std::ofstream(b) << "";
    ASSERT_TRUE(Start({a}));
    host.fileDialogAnswers.push_back(b);
    host.keyDown('O', FCONTROL);
    // The same closing order as in TearDown, but the home folder is kept, so the second start
    // reads the settings the first one left.
    app->ExitInstance();
    app->closeDocuments();
    app.reset();

    ASSERT_TRUE(Start());
    ASSERT_EQ(app->recentFiles()->files().size(), 2u);
    // File b was opened after a, so it leads the list, and the order must survive the restart as
    // well as the names.
    EXPECT_EQ(app->recentFiles()->files()[0], b);
    EXPECT_EQ(app->recentFiles()->files()[1], a);
}

}  // namespace
