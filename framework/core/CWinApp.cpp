/*
 * Drives the program from start-up to exit status. AfxWinMain installs the host, answers help and
 * version requests, then calls InitInstance and Run on the single registered application object.
 * ProcessShellCommand turns the parsed command line into documents, a print run or removal of the
 * settings, and reports the result through m_nExitCode. The settings are loaded once, and what
 * that load found decides whether a later save may replace the file.
 */
#include "CWinApp.h"

#include "Afx.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "Resources.h"
#include "gdi/GlyphFont.h"

#include <cstdio>
#include <new>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {

// The application object constructed last; AfxWinMain gives up when there is none.
CWinApp* g_app = nullptr;

constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kRecentEntry = "File%d";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPages = "PreviewPages";

}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

CWinApp::CWinApp(const char* appName) {
    if (appName) setAppName(appName);
    g_app = this;
}

// m_pszAppName points into appName_, so it is set again after each assignment, which may move the
// string's buffer. Assigning appName_ alone could leave the pointer dangling.
void CWinApp::setAppName(const std::string& name) {
    appName_ = name;
    m_pszAppName = appName_.c_str();
}

CWinApp::~CWinApp() {
    // Documents close while AfxGetApp still returns this object, since the pointer is cleared only
    // afterwards.
    if (template_) template_->CloseAll();
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

// A failed save does not change the exit status; it is reported on standard error only.
int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return m_nExitCode;
}

int CWinApp::Run() {
    // A start-up that created no window (the "dde" switch) has nothing to run.
    if (!m_pMainWnd) {
        m_nExitCode = 0;
        return ExitInstance();
    }
    m_nExitCode = AfxHost().runMessageLoop();
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    if (CWnd::WalkPreTranslateTree(msg)) return TRUE;
    // A message for no window of the frame (none at all) still meets the
    // main frame's accelerators.
    if (!msg->hwnd && m_pMainWnd) return m_pMainWnd->PreTranslateMessage(msg);
    return FALSE;
}

void CWinApp::OnIdle() {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        if (CStatusBar* bar = m_pMainWnd->statusBar()) bar->UpdateIndicators();
}

void CWinApp::SetRegistryKey(const char* key) {
    registryKey_ = key ? key : "";
    m_pszRegistryKey = registryKey_.c_str();
    // The name must be filled in before the next line, because the settings path is built from
    // both key and name. A later setAppName does not move the file.
    if (*m_pszAppName == '\0') setAppName(AfxResources().string(AFX_IDS_APP_TITLE));
    settings_ = SettingsStore(SettingsStore::pathFor(m_pszRegistryKey, m_pszAppName));
}

void CWinApp::LoadStdProfileSettings(UINT maxRecent) {
    // Needs the path chosen by SetRegistryKey. The state kept here is what writeSettings consults
    // before it touches the file.
    settingsState_ = settings_.load();
    if (settingsState_ == SettingsStore::FileState::Unreadable) {
        std::fprintf(stderr,
                     "%s: cannot read the settings file %s: %s; it is left as it is, and nothing is saved to it\n",
                     m_pszAppName, settings_.path().c_str(), settings_.outcome().why().c_str());
    }
    recent_ = std::make_unique<RecentFileList>(static_cast<int>(maxRecent));
    recent_->read(settings_, kRecentSection, kRecentEntry);
    m_nPreviewPages = settings_.getInt(kSettingsSection, kPreviewPages, 0);
}

bool CWinApp::SaveStdProfileSettings() {
    // Having nothing to write counts as success, so callers get true both after removal and when
    // no settings path was set.
    if (m_bSettingsRemoved || settings_.path().empty()) return true;
    if (recent_) recent_->write(settings_, kRecentSection, kRecentEntry);
    if (m_nPreviewPages != 0) settings_.set(kSettingsSection, kPreviewPages, std::to_string(m_nPreviewPages));
    return writeSettings();
}

bool CWinApp::writeSettings() {
    using FileState = SettingsStore::FileState;
    // The user's file is never written over unread: one that could not be
    // read stays as it is, one that was read only in part is kept aside.
    if (settingsState_ == FileState::Unreadable) return false;
    // The damaged file has to be moved away before save writes to the same path, or its unread
    // part would be lost.
    if (settingsState_ == FileState::Damaged) {
        std::string aside;
        if (const Outcome moved = settings_.moveAside(aside); !moved) {
            std::fprintf(
                stderr,
                "%s: the settings file %s could not be read whole and cannot be moved aside: %s; it is left as it is\n",
                m_pszAppName, settings_.path().c_str(), moved.why().c_str());
            // Marks the file as untouchable, so later saves return false at once instead of trying
            // the move again.
            settingsState_ = FileState::Unreadable;
            return false;
        }
        std::fprintf(stderr, "%s: the settings file %s could not be read whole; it is kept as %s\n", m_pszAppName,
                     settings_.path().c_str(), aside.c_str());
        // The old file is now out of the way. If the save below fails, the next attempt goes
        // straight to saving and moves nothing aside.
        settingsState_ = FileState::Missing;
    }
    if (const Outcome saved = settings_.save(); !saved) {
        std::fprintf(stderr, "%s: cannot save the settings to %s: %s\n", m_pszAppName, settings_.path().c_str(),
                     saved.why().c_str());
        return false;
    }
    settingsState_ = FileState::Read;
    return true;
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (recent_) recent_->add(path);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) { template_.reset(docTemplate); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) { info.ParseAll(m_arguments); }

// Returns whether the program should go on, while m_nExitCode separately says whether the command
// worked. A print run that succeeds returns FALSE with status 0; a file that cannot be opened
// returns FALSE with status 1.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    for (const std::string& error : info.m_errors)
        std::fprintf(stderr, "%s: %s\n", m_pszAppName, error.c_str());
    std::fflush(stderr);
    // Failure is assumed first, so the early returns below need not set a status; each successful
    // path resets it to 0.
    m_nExitCode = 1;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so a missing main window is the sign that no document could
        // be made.
        if (!m_pMainWnd) return FALSE;
        m_nExitCode = 0;
        return TRUE;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(info.m_strFileName.c_str())) return FALSE;
        m_nExitCode = 0;
        return TRUE;
    case CCommandLineInfo::FilePrintTo:
        // Stored on the application because CView::OnFilePrint copies these three names into its
        // print job. Plain FilePrint skips this and keeps whatever they held.
        m_printerName = info.m_strPrinterName;
        m_driverName = info.m_strDriverName;
        m_portName = info.m_strPortName;
        [[fallthrough]];
    case CCommandLineInfo::FilePrint: {
        // The print run never shows the window and always ends the program;
        // only its exit status tells whether the page was printed.
        if (!info.complete() || !template_) return FALSE;
        if (!template_->OpenDocumentFile(info.m_strFileName.c_str(), FALSE)) return FALSE;
        CFrameWnd* frame = template_->frame();
        if (!frame) return FALSE;
        // SendMessage returns only after the command has been handled, so lastPrintSucceeded below
        // already describes this job. The command goes through the frame's normal routing to reach
        // the view.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_FILE_PRINT_DIRECT), 0), 0);
        CView* view = frame->GetActiveView();
        if (view && view->lastPrintSucceeded()) m_nExitCode = 0;
        return FALSE;
    }
    case CCommandLineInfo::FileDDE:
    // Returning TRUE without a window is fine here: Run sees no main window and ends with status
    // 0.
    case CCommandLineInfo::FileNothing: m_nExitCode = 0; return TRUE;
    case CCommandLineInfo::AppUnregister:
        unregisterQuietly_ = info.m_bRunEmbedded;
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::ShowHelp:
    case CCommandLineInfo::ShowVersion: m_nExitCode = 0; return FALSE;
    }
    return FALSE;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    return template_ ? template_->OpenDocumentFile(path, TRUE) : nullptr;
}

void CWinApp::UnregisterShellFileTypes() {
    // The settings are gone for good: nothing is written back at the end.
    m_bSettingsRemoved = true;
    if (const Outcome removed = settings_.removeFileAndEmptyFolder(); !removed) {
        AfxMessageBox("Cannot remove " + settings_.path() + ": " + removed.why() + ".", MB_OK | MB_ICONEXCLAMATION);
        m_nExitCode = 1;
        return;
    }
    if (!unregisterQuietly_)
        AfxMessageBox("System registry entries have been removed and the INI file (if any) was deleted.",
                      MB_OK | MB_ICONINFORMATION);
    m_nExitCode = 0;
}

void CWinApp::OnFileNew() {
    if (template_) template_->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::OnFileOpen() {
    const auto path = AfxHost().fileDialog(m_pMainWnd, FileDialogKind::Open, std::string());
    if (path && !path->empty()) OpenDocumentFile(path->c_str());
}

void CWinApp::OnAppExit() {
    // An existing window gets WM_CLOSE, so exiting takes the same path as closing the frame.
    // Without one, the message loop is told to quit directly.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
    else
        AfxHost().postQuit(0);
}

// The main window pointer is cleared after CloseAll, so that AfxGetMainWnd cannot return a frame
// that has been destroyed.
void CWinApp::closeDocuments() {
    if (template_) template_->CloseAll();
    m_pMainWnd = nullptr;
}

std::optional<int> AfxAnswerInformationRequest(const CCommandLineInfo& info) {
    const ResourceTable& resources = AfxResources();
    const std::string name = resources.string(AFX_IDS_APP_TITLE);
    if (info.m_nShellCommand == CCommandLineInfo::ShowHelp) {
        std::fputs(AfxFormatString1(resources.string(AFX_IDS_USAGE), name).c_str(), stdout);
    } else if (info.m_nShellCommand == CCommandLineInfo::ShowVersion) {
        std::printf("%s %s\n", name.c_str(), resources.version().fileVersion.c_str());
    } else {
        return std::nullopt;
    }
    // Output is buffered, so a write error may show up only at the flush; it then turns the status
    // into 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int AfxWinMain(Host& host, int argc, char** argv) {
    // Comes before everything else, because message boxes, windows and the message loop all go
    // through AfxHost.
    AfxSetHost(&host);
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fputs("the program has no application object\n", stderr);
        return 1;
    }
    app->m_arguments.clear();
    // Starts at 1 to leave out the program's own name; a null argument becomes an empty word.
    for (int i = 1; i < argc; ++i)
        app->m_arguments.emplace_back(argv[i] ? argv[i] : "");
    if (*app->m_pszAppName == '\0') app->setAppName(AfxResources().string(AFX_IDS_APP_TITLE));

    // A separate parse, made before InitInstance, so that help and version need no window.
    CCommandLineInfo probe;
    probe.ParseAll(app->m_arguments);
    if (const auto status = AfxAnswerInformationRequest(probe)) return *status;

    // Find the drawing font now, so that a missing one is reported at start
    // rather than at the first paint.
    GlyphFont::defaultFont();
    // Until start-up says otherwise, ending now is a failure.
    app->m_nExitCode = 1;
    int code;
    try {
        // When InitInstance returns FALSE the loop is skipped, but ExitInstance still saves the
        // settings and returns m_nExitCode, which stays 1 unless start-up changed it.
        code = app->InitInstance() ? app->Run() : app->ExitInstance();
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
        code = 1;
    }
    // Frees the frame, view and document while the host is still there to destroy their windows.
    // It also runs after the out-of-memory case.
    app->closeDocuments();
    return code;
}
