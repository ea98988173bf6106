#pragma once
// The application object and the About box.
#include "core/CDialog.h"
#include "core/CWinApp.h"

class CVexaCommandLineInfo;

class CVexaApp : public CWinApp {
public:
    CVexaApp();
    BOOL InitInstance() override;
    void OnAppAbout();
    // The window's start options from the command line (dimension, running,
    // colours); the frame's full screen is shown by InitInstance.
    void ApplyStartOptions(const CVexaCommandLineInfo& info);

    DECLARE_MESSAGE_MAP()
};

// The About box: title, version and credits, OK, and a wide button that opens
// the program's web page and leaves the box open.
class CAboutBox : public CDialog {
public:
    CAboutBox();
    void DoDataExchange() override;
    void OnWebPage();
    void OnClose();

    DECLARE_MESSAGE_MAP()
};
