// The program's entry: the one application object and the host it runs on.
#include "QtHost.h"
#include "core/CCommandLineInfo.h"
#include "core/CWinApp.h"
#include "core/Resources.h"
#include "resource.h"
#include "vexa.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

CVexaApp theApp;

int main(int argc, char** argv) {
    CCommandLineInfo info;
    info.ParseAll(std::vector<std::string>(argv + 1, argv + argc));
    // Help and version need no display and no host at all.
    if (const auto status = AfxAnswerInformationRequest(info)) return *status;

    std::string why;
    if (!QtHost::displayAvailable(why)) {
        // Printing and removing the settings show no window, so they can go
        // on without a display.
        const bool windowless = info.m_nShellCommand == CCommandLineInfo::FilePrint
                                || info.m_nShellCommand == CCommandLineInfo::FilePrintTo
                                || info.m_nShellCommand == CCommandLineInfo::AppUnregister;
        if (!windowless) {
            std::fprintf(stderr, "%s: %s\n", AfxResources().string(AFX_IDS_APP_TITLE).c_str(), why.c_str());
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
