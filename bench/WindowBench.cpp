// A whole tick in a real Qt window: the view turns and draws, and the window
// shows the changed pixels. On the offscreen platform unless a display is
// there (e.g. under Xvfb), beside BM_Tick (the same tick without a window).
#include "MainFrm.h"
#include "QtHost.h"
#include "core/CDocTemplate.h"
#include "core/HostInput.h"
#include "vexa.h"
#include "vexaView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// One program, started once for all dimensions.
class WindowRig {
public:
    WindowRig() {
        if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char pattern[] = "/tmp/vexa-bench-XXXXXX";
        home_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        host_ = std::make_unique<QtHost>(argc_, argv_);
        AfxSetHost(host_.get());
        app_ = std::make_unique<CVexaApp>();
        app_->InitInstance();
        std::filesystem::remove_all(home_);     // the settings were read; nothing is written back
        view().KillTimer(CVexaView::kTimerId);  // the benchmark sends the ticks itself
        QCoreApplication::processEvents();
    }
    CVexaView& view() { return *static_cast<CVexaView*>(static_cast<CMainFrame*>(app_->m_pMainWnd)->GetActiveView()); }

private:
    int argc_ = 1;
    char name_[5] = "vexa";
    char* argv_[2] = {name_, nullptr};
    std::string home_;
    std::unique_ptr<QtHost> host_;
    std::unique_ptr<CVexaApp> app_;
};

// Created on first use, so that running other benchmarks needs no window,
// and never destroyed: Qt's objects must not outlive the end of main().
WindowRig* g_rig = nullptr;

WindowRig& Rig() {
    if (!g_rig) g_rig = new WindowRig;
    return *g_rig;
}

void BM_WindowTick(benchmark::State& state) {
    WindowRig& rig = Rig();
    CVexaView& view = rig.view();
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> angle(-0.025, 0.025);
    for (double& a : view.planeAngles)
        a = angle(random);
    view.BuildCube(static_cast<int>(state.range(0)));
    for (int s = 0; s < 50; ++s)
        view.RotateStep();
    const MSG tick = MakeMessage(&view, WM_TIMER, CVexaView::kTimerId);
    for (auto _ : state) {
        view.stepsLeft = 2;
        DeliverMessage(tick);
        // Paint and flush what the tick changed.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WindowTick)->Arg(4)->Arg(10)->Arg(12)->Arg(13)->Arg(14)->Unit(benchmark::kMicrosecond);

}  // namespace
