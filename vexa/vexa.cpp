/*
 * Starts the windowed program and handles its About box. InitInstance registers the document
 * template, parses the command line and lets ProcessShellCommand act on it; only then is there a
 * main window whose view can take the start options. The window is shown last, so its first
 * picture already has the requested dimension and colours.
 */
#include "vexa.h"

#include "MainFrm.h"
#include "VexaCommandLineInfo.h"
#include "core/Afx.h"
#include "core/CDocTemplate.h"
#include "resource.h"
#include "vexaDoc.h"
#include "vexaView.h"
#include "vexa_rc.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CVexaApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, CVexaApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CVexaApp::CVexaApp() : CWinApp("vexa") { LoadVexaResources(); }

BOOL CVexaApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    // Must precede ProcessShellCommand, which opens documents through the registered template.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVexaDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVexaView)));

    CVexaCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Refusing before ProcessShellCommand means no window is created. Exit code 2 matches what
    // main returns for a refused display mode.
    if (const Outcome start = cmdInfo.canStart(); !start) {
        std::fprintf(stderr, "%s: %s\n", m_pszAppName, start.why().c_str());
        m_nExitCode = 2;
        return FALSE;
    }
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    // A start-up that made no window (the dde switch) has nothing to show.
    if (!m_pMainWnd) return FALSE;
    ApplyStartOptions(cmdInfo);
    if (cmdInfo.fullScreen()) {
        // The cast relies on the template above naming CMainFrame as its frame class.
        static_cast<CMainFrame*>(m_pMainWnd)->ShowFullScreen();
    } else {
        m_pMainWnd->ShowWindow(SW_SHOW);
    }
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CVexaApp::ApplyStartOptions(const CVexaCommandLineInfo& info) {
    auto* view = dynamic_cast<CVexaView*>(m_pMainWnd->GetActiveView());
    if (!view) return;
    view->colorByAxis = info.colorByAxis();
    // Dimension 0 means none was given, which keeps the square built by the view's constructor; 5
    // replaces it with a five-dimensional cube.
    if (info.dimension()) view->BuildCube(info.dimension());
    // Gives the view as many steps as a click on a resting figure; its timer counts them down.
    if (info.run()) view->stepsLeft = CVexaView::kClickSteps;
}

// DoModal returns once the box is dismissed, so a local object lives long enough.
void CVexaApp::OnAppAbout() {
    CAboutBox aboutBox;
    aboutBox.DoModal();
}

BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
    ON_BN_CLICKED(IDC_WEBPAGE, CAboutBox::OnWebPage)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX) {}

void CAboutBox::DoDataExchange() { CDialog::DoDataExchange(); }

void CAboutBox::OnWebPage() {
    // If the desktop cannot open the page there is nothing more to do: the box stays as it is.
    ShellExecuteA(this, "open", about::kWebAddress, nullptr, nullptr, SW_SHOWNORMAL);
}

void CAboutBox::OnClose() { CDialog::OnClose(); }
