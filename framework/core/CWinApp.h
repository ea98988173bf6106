#pragma once
// The application: start-up (InitInstance), the message loop, settings, the
// recent-file list, the document template and the commands every program has.
#include "CCmdTarget.h"
#include "CCommandLineInfo.h"
#include "Host.h"
#include "RecentFileList.h"
#include "SettingsStore.h"
#include "WinConstants.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDocument;
class CFrameWnd;
class CSingleDocTemplate;
struct MSG;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Registers itself as the application (AfxGetApp).
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop; returns the exit code.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called after each burst of messages: updates the status bar's indicators.
    virtual void OnIdle();

    CFrameWnd* m_pMainWnd = nullptr;
    // The program's name (from the constructor, else the resources' title)
    // and the settings' key; never null. Set through setAppName.
    LPCSTR m_pszAppName = "";
    LPCSTR m_pszRegistryKey = "";
    void setAppName(const std::string& name);

    // Kept as the program calls it; the look it asks for is the only one here.
    void Enable3dControls() {}
    void SetRegistryKey(const char* key);
    // Reads the recent-file list (maxRecent entries) and "PreviewPages".
    void LoadStdProfileSettings(UINT maxRecent = 4);
    // Writes them back (called by ExitInstance, and when the session manager
    // asks). A settings file that could not be read is left as it is; one
    // read only in part is first moved aside to <file>.bad. Nothing is
    // written once the settings were removed (Unregister). False when the
    // settings should have been written and were not; standard error says why.
    bool SaveStdProfileSettings();
    SettingsStore& settings() { return settings_; }
    RecentFileList* recentFiles() { return recent_.get(); }
    virtual void AddToRecentFileList(const std::string& path);

    void AddDocTemplate(CSingleDocTemplate* docTemplate);
    CSingleDocTemplate* docTemplate() const { return template_.get(); }
    void ParseCommandLine(CCommandLineInfo& info);
    // Carries out the command line; FALSE when the program should end now
    // (a print job was done, a file could not be opened, settings removed).
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    CDocument* OpenDocumentFile(const char* path);
    // Removes the settings file (and its folder when empty).
    void UnregisterShellFileTypes();
    // Destroys the frame, view and document; the main window is gone after.
    void closeDocuments();

    // Standard commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    // The exit status when InitInstance ends the program on purpose: 0 after
    // a print run that printed or an Unregister, non-zero otherwise.
    int m_nExitCode = 0;
    // Command-line words (argv[1..]).
    std::vector<std::string> m_arguments;
    int m_nPreviewPages = 0;
    bool m_bSettingsRemoved = false;
    // The printer named on the command line ("pt"); empty fields: the default.
    std::string m_printerName, m_driverName, m_portName;

    DECLARE_MESSAGE_MAP()

private:
    std::string appName_;  // what m_pszAppName points into
    std::string registryKey_;
    // Writes the settings file unless that would lose what could not be read
    // of it; says on standard error what it did instead. True when written.
    bool writeSettings();

    SettingsStore settings_;
    SettingsStore::FileState settingsState_ = SettingsStore::FileState::Missing;
    std::unique_ptr<RecentFileList> recent_;
    std::unique_ptr<CSingleDocTemplate> template_;
    bool unregisterQuietly_ = false;  // "Embedding": no message box
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Answers --help (the usage text, string AFX_IDS_USAGE) and --version (the
// application title and the version record) on standard output, needing no
// host and no window. Returns the exit status, or nothing when the command
// line asks for something else.
std::optional<int> AfxAnswerInformationRequest(const CCommandLineInfo& info);

// The framework's entry point: runs the application with the host. Returns
// the process's exit status.
int AfxWinMain(Host& host, int argc, char** argv);
