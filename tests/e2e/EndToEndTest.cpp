// The real program in a real X server: keys, clicks and the menu as a user
// gives them, and the pixels that come out.
#include "VexaProcess.h"
#include "XSession.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kCube = 0x00C800;
constexpr uint32_t kAxes = 0x3C3C3C;
constexpr uint32_t kStatus = 0x008000;
constexpr uint32_t kBlack = 0x000000;

// A fake xdg-open that notes what it was asked to open.
std::vector<std::string> RecordingOpener(const std::string& home) {
    const std::string bin = home + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\necho \"$1\" >> \"" << home << "/opened.txt\"\n";
    script.close();
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    return {"PATH=" + bin + ":/usr/bin:/bin"};
}

class VexaWindow : public ::testing::Test {
public:
    void Start(const std::vector<std::string>& arguments = {}, const std::string& title = "Untitled - vexa") {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        char pattern[] = "/tmp/vexa-e2e-bin-XXXXXX";
        toolHome = mkdtemp(pattern);
        const auto started = std::chrono::steady_clock::now();
        app = std::make_unique<VexaProcess>(x.displayName(), arguments, RecordingOpener(toolHome));
        ASSERT_GT(app->pid(), 0);
        ASSERT_TRUE(XSession::waitFor(
            [&] {
                for (Window w : x.windowsOf(app->pid()))
                    if (x.windowTitle(w) == title) frame = w;
                return frame != 0;
            },
            10s))
            << "no window titled \"" << title << "\"; stderr: " << app->standardError();
        ASSERT_TRUE(XSession::waitFor([&] { return FindOrigin(); }, 10s)) << "the picture never showed";
        startup = std::chrono::steady_clock::now() - started;
        x.focus(frame);
    }

    void TearDown() override {
        app.reset();
        if (!toolHome.empty()) std::filesystem::remove_all(toolHome);
    }

    // The view's top-left corner in the frame, found from the square's corner
    // pixel (186, 136) in view coordinates.
    bool FindOrigin() {
        shot = x.grab(frame);
        int minX = shot.width, minY = shot.height;
        for (int yy = 0; yy < shot.height; ++yy)
            for (int xx = 0; xx < shot.width; ++xx)
                if (shot.at(xx, yy) == kCube) {
                    minX = std::min(minX, xx);
                    minY = std::min(minY, yy);
                }
        if (minX == shot.width) return false;
        originX = minX - 186;
        originY = minY - 136;
        return shot.at(originX + 187, originY + 137) == kCube && shot.at(originX + 612, originY + 562) == kCube;
    }

    uint32_t At(int vx, int vy) { return shot.at(originX + vx, originY + vy); }

    // Waits until view pixel (vx, vy) has `color`.
    bool WaitPixel(int vx, int vy, uint32_t color, std::chrono::milliseconds timeout = 3s) {
        return XSession::waitFor(
            [&] {
                shot = x.grab(frame);
                return At(vx, vy) == color;
            },
            timeout);
    }

    void Press(unsigned long keysym, std::vector<unsigned long> modifiers = {}) {
        x.focus(frame);
        x.key(keysym, std::move(modifiers));
    }

    int CountInView(uint32_t color, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                n += At(xx, yy) == color;
        return n;
    }

    // Two grabs `gap` apart that agree.
    WindowImage SteadyShot(std::chrono::milliseconds gap = 300ms) {
        WindowImage a = x.grab(frame);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(gap);
            WindowImage b = x.grab(frame);
            if (a == b) return b;
            a = b;
        }
        return a;
    }

    // The window other than the frame that appears, e.g. a menu or a dialog.
    Window WaitOtherWindow(std::chrono::milliseconds timeout = 5s) {
        Window other = 0;
        XSession::waitFor(
            [&] {
                for (Window w : x.windowsOf(app->pid()))
                    if (w != frame) other = w;
                return other != 0;
            },
            timeout);
        return other;
    }

    // The About box, not the menu that is closing: wider and taller than the menu.
    Window WaitAboutBox() {
        Window about = 0;
        XSession::waitFor(
            [&] {
                for (Window w : x.windowsOf(app->pid())) {
                    const WindowImage image = x.grab(w);
                    if (w != frame && image.width > 250 && image.height > 120) about = w;
                }
                return about != 0;
            },
            5s);
        return about;
    }

    void ChooseMenuItem(int downs) {
        x.click(frame, 20, 10);
        ASSERT_NE(WaitOtherWindow(), 0u) << "the menu did not open";
        std::this_thread::sleep_for(200ms);
        for (int i = 0; i < downs; ++i)
            x.key(XK_Down);
        x.key(XK_Return);
    }

    std::string Opened() {
        std::ifstream in(toolHome + "/opened.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    XSession x;
    std::unique_ptr<VexaProcess> app;
    std::string toolHome;
    Window frame = 0;
    WindowImage shot;
    int originX = 0, originY = 0;
    std::chrono::steady_clock::duration startup{};
};

TEST_F(VexaWindow, InitialPicture) {
    Start();
    std::printf("start-up to first picture: %.0f ms\n", std::chrono::duration<double, std::milli>(startup).count());
    for (auto [vx, vy] : {std::pair{187, 137}, {612, 137}, {187, 562}, {612, 562}})
        EXPECT_EQ(At(vx, vy), kCube) << vx << "," << vy;
    EXPECT_EQ(At(550, 350), kAxes);
    EXPECT_EQ(At(400, 500), kAxes);
    EXPECT_EQ(At(300, 250), kBlack);
    EXPECT_GT(CountInView(kStatus, 0, 50, 250, 70), 100);
    // Nothing moves until asked to.
    const WindowImage before = x.grab(frame);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(x.grab(frame) == before);
}

// Reported, not asserted: timing belongs to measurements, not to pass or fail.
// Started full screen, the frame covers the 1920 x 1200 screen even with no
// window manager; Escape gives the old window back and F11 the full screen.
TEST_F(VexaWindow, FullScreenStartAndItsKeys) {
    Start({"--fullscreen"});
    const auto sizeIs = [&](bool full) {
        return XSession::waitFor(
            [&] {
                const WindowImage image = x.grab(frame);
                return (image.width == 1920 && image.height == 1200) == full;
            },
            3s);
    };
    EXPECT_TRUE(sizeIs(true));
    Press(XK_Escape);
    EXPECT_TRUE(sizeIs(false));
    Press(XK_F11);
    EXPECT_TRUE(sizeIs(true));
}

TEST(VexaStart, StartUpTimeToFirstPicture) {
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        struct Once : VexaWindow {
            void TestBody() override {}
        } once;
        once.Start();
        if (once.HasFatalFailure()) break;
        ms.push_back(std::chrono::duration<double, std::milli>(once.startup).count());
        once.TearDown();
    }
    ASSERT_EQ(ms.size(), 5u);
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to first picture over 5 runs: median %.0f ms (fastest %.0f, slowest %.0f)\n", ms[2], ms[0],
                ms[4]);
}

TEST_F(VexaWindow, KeysChangeThePicture) {
    Start();
    struct Step {
        const char* name;
        unsigned long keysym;
        std::vector<unsigned long> modifiers;
        int vx, vy;
        uint32_t expected;
    } steps[] = {
        {"Up builds the 3-cube", XK_Up, {}, 226, 176, kCube},
        {"Down back to 2", XK_Down, {}, 187, 137, kCube},
        {"Down at 2 keeps the square", XK_Down, {}, 612, 562, kCube},
        {"Z enlarges", XK_z, {}, 81, 31, kCube},
        {"X shrinks back", XK_x, {}, 187, 137, kCube},
        {"E hides the axes", XK_e, {}, 550, 350, kBlack},
        {"E shows them", XK_e, {}, 550, 350, kAxes},
        {"1 hides the cube", XK_1, {}, 400, 137, kBlack},
        {"Shift+1 is still 1", XK_1, {XK_Shift_L}, 400, 137, kCube},
        {"Shift+Z is Z", XK_z, {XK_Shift_L}, 81, 31, kCube},
    };
    for (const Step& s : steps) {
        Press(s.keysym, s.modifiers);
        EXPECT_TRUE(WaitPixel(s.vx, s.vy, s.expected)) << s.name << ": got " << std::hex << At(s.vx, s.vy);
    }
}

// A held key at the top dimension, zoomed in so far that the cube covers the
// window: the key repeats faster than those frames can be drawn. Repeats that
// pile up meanwhile are one press, so once the key is let go the window
// answers the next key at once instead of working off every queued repeat.
TEST_F(VexaWindow, AHeldKeyAtTheTopDimensionLeavesTheWindowAnswering) {
    Start();
    for (int n = 2; n < 14; ++n)
        Press(XK_Up);
    for (int zoom = 0; zoom < 5; ++zoom)
        Press(XK_z);
    SteadyShot(1s);
    // The status line, which every frame draws last.
    const auto statusLine = [&](const WindowImage& image) {
        std::vector<uint32_t> pixels;
        for (int vy = 50; vy < 70; ++vy)
            for (int vx = 0; vx < 250; ++vx)
                pixels.push_back(image.at(originX + vx, originY + vy));
        return pixels;
    };
    const std::vector<uint32_t> atFourteen = statusLine(x.grab(frame));
    // 1 hides and shows the cube, and each press draws the whole frame.
    x.focus(frame);
    x.hold(XK_1);
    std::this_thread::sleep_for(3s);
    x.release(XK_1);
    // Down to 13: the status line changes as soon as the key is handled.
    const auto pressed = std::chrono::steady_clock::now();
    x.key(XK_Down);
    const bool answered = XSession::waitFor([&] { return statusLine(x.grab(frame)) != atFourteen; }, 60s);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    std::printf("after holding 1 for 3 s at n = 14 zoomed in 5 times, the next key showed after %.0f ms\n", ms);
    ASSERT_TRUE(answered) << "the window did not answer the next key within 60 s";
    // Generous for a loaded machine; the repeats queued without merging take
    // seconds to work off.
    EXPECT_LT(ms, 2000);
}

TEST_F(VexaWindow, ClickAnimatesAndSecondClickStops) {
    Start();
    const WindowImage still = x.grab(frame);
    x.click(frame, originX + 900, originY + 700);
    EXPECT_TRUE(XSession::waitFor([&] { return !(x.grab(frame) == still); }, 3s)) << "the click did not animate";
    // Further apart than a double click, which would act only once.
    std::this_thread::sleep_for(800ms);
    x.click(frame, originX + 900, originY + 700);
    const WindowImage stopped = SteadyShot();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(x.grab(frame) == stopped) << "the second click did not stop it";
}

TEST_F(VexaWindow, EditAcceleratorsReachNothing) {
    Start();
    const WindowImage before = SteadyShot();
    Press(XK_z, {XK_Control_L});
    Press(XK_x, {XK_Control_L});
    Press(XK_Delete, {XK_Shift_L});
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(x.grab(frame) == before);
}

TEST_F(VexaWindow, AboutBoxStaysOpenOnEscapeAndClosesOnOk) {
    Start();
    ChooseMenuItem(2);  // the separator is skipped: Exit, then About
    const Window about = WaitAboutBox();
    ASSERT_NE(about, 0u) << "no About box";
    std::this_thread::sleep_for(300ms);
    x.focus(about);  // without a window manager nobody else gives it the keyboard
    x.key(XK_Escape);
    EXPECT_TRUE(XSession::waitFor([&] { return Opened().find("https://") != std::string::npos; }, 5s))
        << "Escape did not open the web page";
    std::this_thread::sleep_for(300ms);
    const auto open = x.windowsOf(app->pid());
    EXPECT_NE(std::find(open.begin(), open.end(), about), open.end()) << "Escape closed the About box";
    x.key(XK_Return);  // OK has the focus
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            const auto now = x.windowsOf(app->pid());
            return std::find(now.begin(), now.end(), about) == now.end();
        },
        5s))
        << "OK did not close the About box";
    // The view has the keyboard again.
    x.key(XK_e);
    EXPECT_TRUE(WaitPixel(550, 350, kBlack));
}

TEST_F(VexaWindow, LockKeyPanesFollowTheKeysWhereverTheyArePressed) {
    Start();
    // The indicator panes sit at the right end of the status bar.
    const auto panes = [](const WindowImage& image) {
        std::vector<uint32_t> strip;
        for (int yy = image.height - 30; yy < image.height; ++yy)
            for (int xx = image.width - 250; xx < image.width; ++xx)
                strip.push_back(image.at(xx, yy));
        return strip;
    };
    const auto dark = [](const std::vector<uint32_t>& strip) {
        return std::count_if(strip.begin(), strip.end(), [](uint32_t p) {
            return ((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50;
        });
    };
    const std::vector<uint32_t> off = panes(SteadyShot());
    std::vector<uint32_t> now;
    const auto waitPanes = [&](const std::function<bool()>& condition) {
        return XSession::waitFor(
            [&] {
                now = panes(x.grab(frame));
                return condition();
            },
            3s);
    };

    Press(XK_Caps_Lock);
    EXPECT_TRUE(waitPanes([&] { return dark(now) > dark(off) + 10; })) << "Caps Lock on shows no indicator";
    Press(XK_Caps_Lock);
    EXPECT_TRUE(waitPanes([&] { return now == off; })) << "Caps Lock off leaves the indicator";

    // With the keyboard given to nobody the key never reaches the program;
    // the indicator follows all the same.
    x.unfocus();
    x.key(XK_Num_Lock);
    EXPECT_TRUE(waitPanes([&] { return dark(now) > dark(off) + 10; })) << "Num Lock on shows no indicator";
    x.key(XK_Num_Lock);
    EXPECT_TRUE(waitPanes([&] { return now == off; })) << "Num Lock off leaves the indicator";
}

// The status bar's message pane: its left part, where "Ready" stands.
std::vector<uint32_t> MessagePane(const WindowImage& frame) {
    std::vector<uint32_t> pane;
    for (int yy = frame.height - 22; yy < frame.height; ++yy)
        for (int xx = 0; xx < 300; ++xx)
            pane.push_back(frame.at(xx, yy));
    return pane;
}

// The message pane changes only while the menu is open, and says "Ready"
// again whichever way the menu is left: a pointer that only passes over the
// menu bar opens nothing and so changes nothing.
TEST_F(VexaWindow, TheMessagePaneSaysReadyWheneverNoMenuIsOpen) {
    Start();
    const std::vector<uint32_t> ready = MessagePane(SteadyShot());
    ASSERT_GT(std::count_if(ready.begin(), ready.end(), [](uint32_t p) { return (p & 0xFF) < 0x80; }), 20)
        << "no text in the message pane at start";
    const auto paneIs = [&](bool isReady) {
        return XSession::waitFor([&] { return (MessagePane(x.grab(frame)) == ready) == isReady; }, 3s);
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        bool menuOpens;
        std::function<void()> leave;
    } cases[] = {
        {"the pointer passes over the menu bar",
         [&] {
             x.pointTo(frame, 20, 10);
             std::this_thread::sleep_for(300ms);
             x.pointTo(frame, 25, 12);
             std::this_thread::sleep_for(300ms);
         },
         false, [&] { x.pointTo(frame, originX + 900, originY + 700); }},
        {"a click opens the menu, a click in the view closes it", [&] { x.click(frame, 20, 10); }, true,
         [&] { x.click(frame, originX + 900, originY + 700); }},
        {"F10 opens the menu and Down highlights Exit, Escape closes it",
         [&] {
             Press(XK_F10);
             ASSERT_NE(WaitOtherWindow(), 0u) << "F10 opened no menu";
             std::this_thread::sleep_for(200ms);
             x.key(XK_Down);
         },
         true, [&] { x.key(XK_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        if (c.menuOpens) {
            EXPECT_TRUE(paneIs(false)) << "the open menu left the message pane as it was";
        } else {
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(paneIs(true)) << "the message pane changed with no menu open";
        }
        c.leave();
        // A key in the view, as a user goes on working.
        Press(XK_e);
        EXPECT_TRUE(paneIs(true)) << "the message pane does not say Ready";
    }
}

TEST_F(VexaWindow, ExitFromTheMenuEndsWithZero) {
    Start();
    ChooseMenuItem(1);
    const auto status = app->waitExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Exit";
    EXPECT_EQ(*status, 0);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A logout, kill or Ctrl+C in the terminal closes vexa as Exit does: it ends
// with 0 and the file it opened is in the recent-file list it wrote. A dialog
// or message box open at that moment does not hold it up and answers as
// Escape would: the question whether to save over the file answers No.
TEST(VexaSession, ATerminationSignalClosesAsExitDoesAndKeepsTheRecentFile) {
    struct Case {
        const char* name;
        int signal;
        std::function<void(VexaWindow&)> open;
    } cases[] = {
        {"SIGTERM", SIGTERM, {}},
        {"SIGHUP", SIGHUP, {}},
        {"SIGINT", SIGINT, {}},
        {"SIGTERM with the About box open", SIGTERM,
         [](VexaWindow& w) {
             w.ChooseMenuItem(2);
             ASSERT_NE(w.WaitAboutBox(), 0u) << "no About box";
         }},
        {"SIGHUP with the question before saving open", SIGHUP,
         [](VexaWindow& w) {
             w.Press(XK_s, {XK_Control_L});
             ASSERT_NE(w.WaitOtherWindow(), 0u) << "no question";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/vexa-e2e-doc-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        const std::string path = folder + "/cube.vexa", words = "the user's own words\n";
        std::ofstream(path) << words;
        struct Once : VexaWindow {
            void TestBody() override {}
        } once;
        once.Start({path}, "cube.vexa - vexa");
        if (once.HasFatalFailure()) return;
        if (c.open) {
            c.open(once);
            if (once.HasFatalFailure()) return;
            std::this_thread::sleep_for(300ms);
        }
        kill(once.app->pid(), c.signal);
        const auto status = once.app->waitExit(10s);
        ASSERT_TRUE(status.has_value()) << "still running; stderr: " << once.app->standardError();
        EXPECT_EQ(*status, 0) << once.app->standardError();
        const std::string settings =
            ReadText(once.app->home() + "/config/Local AppWizard-Generated Applications/vexa.ini");
        EXPECT_NE(settings.find("File1=" + path + "\n"), std::string::npos) << "settings: " << settings;
        EXPECT_EQ(ReadText(path), words);
        once.TearDown();
        std::filesystem::remove_all(folder);
    }
}

// Whoever sends a second signal while vexa is closing means it: it ends at
// once, by that signal. (Stopped, the program takes both at once when it
// goes on.)
TEST_F(VexaWindow, ASecondSignalWhileClosingEndsAtOnce) {
    Start();
    kill(app->pid(), SIGSTOP);
    kill(app->pid(), SIGTERM);
    kill(app->pid(), SIGINT);
    kill(app->pid(), SIGCONT);
    const auto status = app->waitExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(*status == 128 + SIGTERM || *status == 128 + SIGINT) << "exit status " << *status;
}

// Lines drawn outside the cleared 1400 x 1000 area stay until the window
// system erases them: an uncovered part is erased and repainted, so the
// trails of a turning, enlarged figure vanish there and stay elsewhere.
TEST_F(VexaWindow, UncoveringErasesTrailsOutsideTheClearedArea) {
    Start();
    // Right lowers every angle by 0.01: five presses make each at least 0.05
    // a step in size, whatever the random start, so the turning axes sweep
    // the whole window and leave trails everywhere.
    for (int i = 0; i < 5; ++i) {
        Press(XK_Right);
        std::this_thread::sleep_for(50ms);
    }
    for (int i = 0; i < 6; ++i) {
        Press(XK_z);
        std::this_thread::sleep_for(100ms);
    }
    x.click(frame, originX + 300, originY + 300);
    std::this_thread::sleep_for(1500ms);
    x.click(frame, originX + 300, originY + 300);
    auto trails = [&](int top, int bottom) {
        int n = 0;
        for (int vy = top; vy < bottom; ++vy)
            for (int vx = 1401; vx < shot.width - originX; ++vx)
                n += At(vx, vy) == kAxes || At(vx, vy) == kCube;
        return n;
    };
    shot = SteadyShot();
    const int coveredBefore = trails(230, 530), elsewhereBefore = trails(600, 800);
    ASSERT_GT(coveredBefore, 50) << "no trails to erase";
    ASSERT_GT(elsewhereBefore, 50);

    const Window cover = x.cover(frame, originX + 1300, originY + 230, 300, 300);
    std::this_thread::sleep_for(300ms);
    x.uncover(cover);
    std::this_thread::sleep_for(300ms);
    shot = SteadyShot();
    EXPECT_LT(trails(230, 530), coveredBefore / 4);
    EXPECT_EQ(trails(600, 800), elsewhereBefore);
}

// Opening reads nothing and saving writes an empty file: Save onto an opened
// file with content asks first, and Escape or the default answer keep it.
TEST_F(VexaWindow, SaveAsksBeforeReplacingAnOpenedFileAndKeepsItsBytes) {
    char pattern[] = "/tmp/vexa-e2e-doc-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = folder + "/notes.txt";
    const std::string words = "the user's own words\n";
    std::ofstream(path) << words;
    Start({path}, "notes.txt - vexa");
    auto read = [&] {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (unsigned long answer : {XK_Escape, XK_Return}) {
        SCOPED_TRACE(answer == XK_Escape ? "Escape" : "Return on the default button");
        Press(XK_s, {XK_Control_L});
        const Window box = WaitOtherWindow();
        ASSERT_NE(box, 0u) << "no question; stderr: " << app->standardError();
        EXPECT_NE(app->standardError().find(path + " already holds data"), std::string::npos) << app->standardError();
        std::this_thread::sleep_for(300ms);
        x.focus(box);
        x.key(answer);
        EXPECT_TRUE(XSession::waitFor(
            [&] {
                const auto windows = x.windowsOf(app->pid());
                return std::find(windows.begin(), windows.end(), box) == windows.end();
            },
            5s))
            << "the question stayed open";
        EXPECT_EQ(read(), words);
        EXPECT_EQ(x.windowTitle(frame), "notes.txt - vexa");
    }
    std::filesystem::remove_all(folder);
}

// The open dialog leaves no file of Qt's own behind: the one settings file is all.
TEST_F(VexaWindow, TheFileDialogLeavesNoSettingsOfItsOwn) {
    Start();
    Press(XK_o, {XK_Control_L});
    const Window dialog = WaitOtherWindow();
    ASSERT_NE(dialog, 0u) << "no open dialog";
    std::this_thread::sleep_for(500ms);
    x.focus(dialog);
    x.key(XK_Escape);
    ASSERT_TRUE(XSession::waitFor(
        [&] {
            const auto windows = x.windowsOf(app->pid());
            return std::find(windows.begin(), windows.end(), dialog) == windows.end();
        },
        5s));
    ChooseMenuItem(1);
    ASSERT_TRUE(app->waitExit(10s).has_value());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app->home() + "/config"))
        if (!entry.is_directory()) files.push_back(entry.path().string().substr(app->home().size()));
    EXPECT_EQ(files, std::vector<std::string>{"/config/Local AppWizard-Generated Applications/vexa.ini"});
}

// The icon's pictures are inside the binary: a copy alone in an empty folder
// still gives the window both sizes, and nothing in it points into the
// source tree.
TEST(VexaStart, TheBinaryAloneHasBothIconSizes) {
    char pattern[] = "/tmp/vexa-e2e-alone-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string binary = folder + "/vexa";
    std::filesystem::copy_file(VEXA_BINARY, binary);
    std::ifstream in(binary, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(VEXA_SOURCE_DIR "/vexa/resources"), std::string::npos);

    XSession x;
    ASSERT_TRUE(x.ok());
    VexaProcess app(x.displayName(), {}, {}, binary);
    std::vector<std::string> sizes;
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            for (Window w : x.windowsOf(app.pid()))
                if (x.windowTitle(w) == "Untitled - vexa") sizes = x.iconSizes(w);
            return !sizes.empty();
        },
        10s))
        << app.standardError();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"16x16", "32x32"}));
    std::filesystem::remove_all(folder);
}

// A system whose fontconfig offers no font: one line says so, and the
// program runs on without its status line.
TEST(VexaStart, NoFontIsOneLineAndTheProgramRuns) {
    XSession x;
    ASSERT_TRUE(x.ok());
    char pattern[] = "/tmp/vexa-e2e-fonts-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    VexaProcess app(x.displayName(), {}, {"FONTCONFIG_FILE=" + folder + "/fonts.conf"});
    EXPECT_TRUE(XSession::waitFor(
        [&] {
            for (Window w : x.windowsOf(app.pid()))
                if (x.windowTitle(w) == "Untitled - vexa") return true;
            return false;
        },
        10s))
        << app.standardError();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(app.waitExit(0ms).has_value()) << "the program ended";
    const std::string said = app.standardError();
    EXPECT_NE(said.find("vexa: no usable font was found through fontconfig"), std::string::npos) << said;
    std::filesystem::remove_all(folder);
}

// A run that fails shows a message box, which waits for the user: answers
// it with Return if it comes. False when neither a box nor the end of the
// program came within `timeout`.
bool AnswerMessageBox(XSession& x, VexaProcess& app, std::chrono::milliseconds timeout) {
    Window box = 0;
    const bool settled = XSession::waitFor(
        [&] {
            const auto windows = x.windowsOf(app.pid());
            if (!windows.empty()) box = windows.front();
            return box != 0 || app.waitExit(0ms).has_value();
        },
        timeout);
    if (box) {
        std::this_thread::sleep_for(300ms);
        x.focus(box);
        x.key(XK_Return);
    }
    return settled;
}

// A message box shown before there is any main window carries the program's
// icon like every other window of the program.
TEST(VexaStart, AMessageBoxBeforeTheMainWindowHasTheProgramIcon) {
    XSession x;
    ASSERT_TRUE(x.ok());
    VexaProcess app(x.displayName(), {"-Unregister"});
    Window box = 0;
    ASSERT_TRUE(XSession::waitFor(
        [&] {
            const auto windows = x.windowsOf(app.pid());
            if (!windows.empty()) box = windows.front();
            return box != 0;
        },
        10s))
        << "no message box; stderr: " << app.standardError();
    std::vector<std::string> sizes;
    XSession::waitFor(
        [&] {
            sizes = x.iconSizes(box);
            return !sizes.empty();
        },
        3s);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"16x16", "32x32"}));
    std::this_thread::sleep_for(300ms);
    x.focus(box);
    x.key(XK_Return);
    const auto status = app.waitExit(10s);
    ASSERT_TRUE(status.has_value()) << "the box did not end the program";
    EXPECT_EQ(*status, 0) << app.standardError();
}

TEST(VexaStart, MissingFileEndsNonZeroWithItsMessage) {
    XSession x;
    ASSERT_TRUE(x.ok());
    VexaProcess app(x.displayName(), {"/nonexistent/folder/cube.vexa"});
    ASSERT_TRUE(AnswerMessageBox(x, app, 10s));
    const auto status = app.waitExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_NE(app.standardError().find("/nonexistent/folder/cube.vexa was not found."), std::string::npos)
        << app.standardError();
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(VexaStart, PrintsOneBlankPageToPdfWithoutAWindow) {
    XSession x;
    ASSERT_TRUE(x.ok());
    char pattern[] = "/tmp/vexa-e2e-pdf-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string doc = dir + "/doc.vexa", pdf = dir + "/out.pdf";
    std::ofstream(doc) << "";
    VexaProcess app(x.displayName(), {"-pt", doc, "PDF file", "PDF", pdf});
    const auto status = app.waitExit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << app.standardError();
    EXPECT_TRUE(x.windowsOf(app.pid()).empty());
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << "no PDF written";
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
    // Every pixel of the page, rendered small in grey, is white.
    const std::string page = Output("pdftoppm -r 12 -gray '" + pdf + "'");
    ASSERT_GT(page.size(), 20u);
    const size_t header = page.find("255\n") + 4;
    ASSERT_LT(header, page.size());
    EXPECT_EQ(page.find_first_not_of('\xff', header), std::string::npos) << "the page is not blank";
    std::filesystem::remove_all(dir);
}

// A PDF that cannot be written is a failed print run, not a silent success.
TEST(VexaStart, APdfThatCannotBeWrittenEndsNonZeroWithItsMessage) {
    XSession x;
    ASSERT_TRUE(x.ok());
    char pattern[] = "/tmp/vexa-e2e-pdf-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string doc = dir + "/doc.vexa";
    std::ofstream(doc) << "";
    VexaProcess app(x.displayName(), {"-pt", doc, "PDF file", "PDF", "/dev/full"});
    ASSERT_TRUE(AnswerMessageBox(x, app, 20s));
    const auto status = app.waitExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_NE(app.standardError().find("Printing to /dev/full failed."), std::string::npos) << app.standardError();
    std::filesystem::remove_all(dir);
}

TEST(VexaStart, NoDisplayIsOneClearLine) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* reason;
    } cases[] = {
        {"XServerGone", {"DISPLAY=:97"}, "vexa: cannot open the display :97\n"},
        {"NoDisplayAtAll", {"DISPLAY", "QT_QPA_PLATFORM"}, "vexa: cannot open the display: DISPLAY is not set\n"},
        {"WaylandCompositorGone",
         {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY=wayland-gone"},
         "vexa: cannot connect to the Wayland display wayland-gone\n"},
    };
    for (const Case& c : cases) {
        VexaProcess app(":97", {}, c.environment);
        const auto status = app.waitExit(10s);
        ASSERT_TRUE(status.has_value()) << c.name;
        EXPECT_EQ(*status, 1) << c.name << ": a crash or another failure instead of the message";
        EXPECT_EQ(app.standardError(), c.reason) << c.name;
    }
}

}  // namespace
