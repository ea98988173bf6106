// The program's entry: the one application object and the host it runs on.
#include "QtHost.h"
#include "ScreensaverHost.h"
#include "ScreensaverScene.h"
#include "VexaCommandLineInfo.h"
#include "core/CWinApp.h"
#include "core/Resources.h"
#include "resource.h"
#include "vexa.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

CVexaApp theApp;

int main(int argc, char** argv) {
    CVexaCommandLineInfo info;
    info.ParseAll(std::vector<std::string>(argv + 1, argv + argc));
    // Help and version need no display and no host at all.
    if (const auto status = AfxAnswerInformationRequest(info)) return *status;
    const std::string name = AfxResources().string(AFX_IDS_APP_TITLE);

    // The screensaver display mode draws into a window that is there already:
    // no frame, no Qt, no settings.
    if (info.displayMode()) {
        for (const std::string& error : info.m_errors)
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        if (const Outcome start = info.canStart(); !start) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), start.why().c_str());
            return 2;
        }
        ScreensaverScene scene(info.dimension(), info.colorByAxis(), std::random_device{}());
        return ScreensaverHost(name).run(scene, info.root(), info.windowId());
    }

    if (const Outcome display = QtHost::displayAvailable(); !display) {
        // Printing and removing the settings show no window, so they can go
        // on without a display.
        const bool windowless = info.m_nShellCommand == CCommandLineInfo::FilePrint
                                || info.m_nShellCommand == CCommandLineInfo::FilePrintTo
                                || info.m_nShellCommand == CCommandLineInfo::AppUnregister;
        if (!windowless) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), display.why().c_str());
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QtHost host(argc, argv);
    // Every window carries the program's icon, a message box shown before
    // the main window (vexa -Unregister) too.
    host.setApplicationIcon(AfxResources().icon(IDR_MAINFRAME));
    // Wayland compositors find the window's icon and name through this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXA_APP_ID));
    return AfxWinMain(host, argc, argv);
}
