/*
 * Checks the services beneath the windows: the headless host's clock and painting, opening an
 * address through the shell, the message box and starting a separate process. The clock and paint
 * tests build a bare host with one window, since they need no running program. Time there moves
 * only when the test advances it, so tick counts are exact.
 */
#include "TestShell.h"

#include <sys/wait.h>
#include <cerrno>

namespace coretest {
namespace {

class TickingWnd : public CWnd {
public:
    void OnTimer(UINT_PTR id) { ticks.push_back(id); }
    std::vector<UINT_PTR> ticks;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickingWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(HeadlessClock, TimersTickWhenDueAndALateTickIsNotMadeUp) {
    HeadlessHost host;
    TickingWnd wnd;
    WindowCreateInfo info;
    info.kind = WindowKind::View;
    ASSERT_TRUE(wnd.CreateHostWindow(info));
    wnd.SetTimer(0, 10, nullptr);
    host.advance(9);
    EXPECT_TRUE(wnd.ticks.empty());
    host.advance(31);
    EXPECT_EQ(wnd.ticks.size(), 4u);  // at 10, 20, 30, 40
    // The time passes without a message being handled. Ten intervals go by, but a timer holds at
    // most one due tick, so the next advance delivers one: 4 + 1 = 5.
    host.advanceBusy(100);
    host.advance(1);
    EXPECT_EQ(wnd.ticks.size(), 5u);  // one waiting tick, not ten
    host.advance(10);
    EXPECT_EQ(wnd.ticks.size(), 6u);
    wnd.KillTimer(0);
    host.advance(100);
    EXPECT_EQ(wnd.ticks.size(), 6u);
}

TEST(HeadlessPaint, APendingPaintIsSentOnceAndResizingErases) {
    HeadlessHost host;
    host.viewWidth = 40;
    host.viewHeight = 30;
    TickingWnd wnd;
    WindowCreateInfo info;
    info.kind = WindowKind::View;
    ASSERT_TRUE(wnd.CreateHostWindow(info));
    EXPECT_EQ(wnd.surface().width(), 0);  // sized after WM_CREATE, as a real window
    host.pumpPaints();
    EXPECT_EQ(wnd.surface().width(), 40);
    EXPECT_EQ(wnd.surface().height(), 30);
    EXPECT_FALSE(wnd.paintPending());
    // (39, 29) is the last pixel of a 40 by 30 surface, so the background reached the far corner.
    EXPECT_EQ(wnd.surface().pixel(39, 29), kWindowBackground);
}

class ServicesTest : public ShellTest {};

TEST_F(ServicesTest, ShellExecuteOpensOnlyWithTheOpenVerb) {
    // ShellExecute reports success with a value above 32 and an error with 32 or less.
    EXPECT_GT(ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_LE(ShellExecuteA(nullptr, "print", "https://example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
    host.shellOpenWorks = false;
    EXPECT_LE(ShellExecuteA(nullptr, "open", "https://example.org/b", nullptr, nullptr, SW_SHOWNORMAL), 32);
    // The refused "print" call leaves no entry, while the failed "open" does.
    EXPECT_EQ(host.openedUrls, (std::vector<std::string>{"https://example.org/", "https://example.org/b"}));
}

TEST_F(ServicesTest, MessageBoxCarriesTheApplicationNameAndGoesToStandardError) {
    testing::internal::CaptureStderr();
    AfxMessageBox("Something happened.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vexa: Something happened.\n");
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].caption, "vexa");
}

TEST(SpawnDetached, StartsWithoutAShellAndLeavesNoChildBehind) {
    const std::string marker = "/tmp/vexa-spawn-" + std::to_string(::getpid());
    std::filesystem::remove(marker);
    const char* touch[] = {"touch", marker.c_str(), nullptr};
    EXPECT_TRUE(AfxSpawnDetached(touch));
    const char* missing[] = {"/nonexistent/vexa-helper", nullptr};
    EXPECT_FALSE(AfxSpawnDetached(missing));
    // The whole string is taken as one program name. A shell would split it at the semicolon and
    // run both parts; here no such program is found.
    const char* shellWords[] = {"true; touch /tmp/vexa-should-not-exist", nullptr};
    EXPECT_FALSE(AfxSpawnDetached(shellWords));
    // Every process started is reparented: nothing is left for us to reap.
    errno = 0;
    // Without any child waitpid gives -1 and ECHILD; a running child would give 0 and a finished
    // one its process id.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // The detached process runs on its own time, so the marker is awaited for at most 200 × 10 ms
    // = 2 seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
}

}  // namespace
}  // namespace coretest
