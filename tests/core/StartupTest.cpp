/*
 * Drives the small test program through start-up with different command lines and checks what each
 * run leaves behind: exit status, message boxes, print jobs, the handler log and the settings
 * file. Most tests use RunMain, the whole program from argument list to status. The plain print
 * test uses Start, which stops after InitInstance, so the hidden frame can still be inspected. A
 * run expected to reach the message loop needs CloseOnceRunning first, because RunMain returns
 * only once the program has ended.
 */
#include "TestShell.h"

#include <sys/wait.h>

namespace coretest {
namespace {

class StartupTest : public ShellTest {
protected:
    // An empty file is enough, since TestDoc::Serialize reads nothing when loading.
    std::string MakeFile(const std::string& name) {
        const std::string path = temp.file(name);
        WriteFile(path, "");
        return path;
    }
    // Closes the main window from inside the message loop.
    void CloseOnceRunning() {
        // The main window is looked up when the posted call runs, because it does not exist yet
        // when a test queues the call.
        host.post([] {
            if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(WM_CLOSE);
        });
    }
};

TEST_F(StartupTest, ANormalRunEndsWithZeroAndSavesSettings) {
    const std::string file = MakeFile("cube.vx");
    CloseOnceRunning();
    EXPECT_EQ(RunMain({file}), 0);
    EXPECT_EQ(host.modalDialogs.size(), 0u);
    EXPECT_TRUE(host.messageBoxes.empty());
    // The opened file must head the recent file list. The temporary folder outlives RunMain, so
    // the saved settings can still be read here.
    EXPECT_NE(ReadFile(SettingsPath()).find("File1=" + file), std::string::npos);
}

TEST_F(StartupTest, AMissingFileEndsStartUpWithAMessageAndAFailureStatus) {
    const std::string missing = temp.file("missing.vx");
    EXPECT_NE(RunMain({missing}), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{missing + " was not found."});
    // The fixture owns the app, so it can be examined after the run.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(StartupTest, PrintRunPrintsOnePageWithoutShowingTheWindow) {
    const std::string file = MakeFile("print.vx");
    // InitInstance returns FALSE after a successful print run too; the exit code checked next
    // tells success from failure.
    EXPECT_FALSE(Start({"-p", file}));
    EXPECT_EQ(app->m_nExitCode, 0);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(host.window(*Frame())->visible);
    ASSERT_EQ(host.printSetups.size(), 1u);
    EXPECT_FALSE(host.printSetups[0].showDialog);
    EXPECT_EQ(host.printSetups[0].documentName, "print.vx");
    ASSERT_EQ(host.printJobs.size(), 1u);
    EXPECT_EQ(host.printJobs[0].pages.size(), 1u);
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"load"}));
}

TEST_F(StartupTest, PrintToUsesTheNamedPrinter) {
    const std::string file = MakeFile("print.vx");
    // The order after the switch is file, printer, driver, port.
    EXPECT_EQ(RunMain({"/pt", file, "Office", "PDF", temp.file("out.pdf")}), 0);
    ASSERT_EQ(host.printSetups.size(), 1u);
    EXPECT_EQ(host.printSetups[0].printerName, "Office");
    EXPECT_EQ(host.printSetups[0].driverName, "PDF");
    EXPECT_EQ(host.printSetups[0].portName, temp.file("out.pdf"));
}

TEST_F(StartupTest, APrintRunThatCannotPrintEndsWithAFailureStatus) {
    const std::string file = MakeFile("print.vx");
    const struct {
        const char* name;
        std::vector<std::string> args;
        HeadlessHost::PrintSetupAnswer answer;
        std::string failure;
    } rows[] = {
        {"no printer", {"-p", file}, HeadlessHost::PrintSetupAnswer::NoPrinter, ""},
        {"printing fails", {"-p", file}, HeadlessHost::PrintSetupAnswer::Ok, "The printer is out of paper."},
        {"missing file", {"-p", temp.file("gone.vx")}, HeadlessHost::PrintSetupAnswer::Ok, ""},
        {"no file at all", {"-p"}, HeadlessHost::PrintSetupAnswer::Ok, ""},
        {"pt short of its port", {"-pt", file, "Office", "PDF"}, HeadlessHost::PrintSetupAnswer::Ok, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // InitInstance adds a template and a run sets the exit code, so each row gets a new app.
        // The host is shared by the rows, hence its answers are set and its jobs cleared every
        // time.
        app = std::make_unique<TestApp>();
        host.printSetupAnswer = row.answer;
        host.printFailure = row.failure;
        host.printJobs.clear();
        EXPECT_NE(RunMain(row.args), 0);
        EXPECT_TRUE(host.printJobs.empty());
    }
}

TEST_F(StartupTest, DdeStartsNoWindowAndEndsAtOnce) {
    EXPECT_EQ(RunMain({"/dde"}), 0);
    // An empty log means that no document was created or loaded.
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(host.quitPosted());
}

TEST_F(StartupTest, AFrameThatCannotBeBuiltEndsStartUp) {
    // Without its status bar TestFrame::OnCreate returns -1, so the frame fails and the document
    // made for it must go too.
    host.failingWindowKinds = {WindowKind::StatusBar};
    EXPECT_NE(RunMain({}), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Failed to create empty document."});
    EXPECT_EQ(app->docTemplate()->document(), nullptr);
}

TEST_F(StartupTest, UnknownSwitchIsIgnoredAndTheRunGoesOn) {
    CloseOnceRunning();
    testing::internal::CaptureStderr();
    // Switches are case-sensitive: -P is not the print switch -p, so the run goes on to a new
    // document.
    const int status = RunMain({"-P"});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_NE(errors.find("unknown option -P"), std::string::npos) << errors;
    EXPECT_EQ(Log(), std::vector<std::string>{"newdoc"});
}

TEST_F(StartupTest, VersionAndHelpPrintAndEndBeforeStartUp) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunMain({"--version"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vexa 1.0.0.1\n");
    // Reading the captured text ends the capture, so the second run needs its own.
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunMain({"--help"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: vexa"), std::string::npos);
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
}  // namespace coretest
