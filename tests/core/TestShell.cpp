/*
 * Supplies the document, view, frame and application the tests run, plus the fixture's plumbing.
 * Handlers write short words to one log shared by the whole test process, so a test can see who
 * received a command and in what order things happened. SetUp clears that log, registers the
 * resources and redirects the settings before it creates the app; Start or RunMain then runs it,
 * and TearDown undoes the setup.
 */
#include "TestShell.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace coretest {

namespace {
std::vector<std::string> g_log;  // what the handlers of the current test saw
void Note(const std::string& what) { g_log.push_back(what); }
}  // namespace

std::vector<std::string>& Log() { return g_log; }

IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_ALL_FOUR, TestDoc::OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, TestDoc::OnDocFrameApp)
END_MESSAGE_MAP()

BOOL TestDoc::OnNewDocument() {
    // Noted before the base class runs, so the attempt is logged even if the base call fails.
    Note("newdoc");
    return CDocument::OnNewDocument();
}
void TestDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Note("store");
        // The text goes straight to the archive's descriptor. The array holds 6 bytes, and 5 are
        // written because the closing zero is left out. A failed write adds a second log entry but
        // does not stop the save.
        const char text[] = "saved";
        if (::write(ar.fileDescriptor(), text, sizeof text - 1) < 0) Note("write failed");
    } else {
        Note("load");
    }
}
// The same command is mapped in several classes and each handler notes only its own target, so the
// log shows which one the routing chose.
void TestDoc::OnAll() { Note("doc"); }
void TestDoc::OnDocFrameApp() { Note("doc"); }

IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_WM_KEYDOWN()
    ON_COMMAND(ID_ALL_FOUR, TestView::OnAll)
    ON_COMMAND(ID_THROWS, TestView::OnThrow)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

void TestView::OnAll() { Note("view"); }
// Nothing here catches the exception, so it reaches whatever dispatched the command.
void TestView::OnThrow() { throw std::bad_alloc(); }
void TestView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Thrown before the note, so this key leaves no log entry, while N, for example, logs
    // "key:78".
    if (key == kThrowKey) throw std::bad_alloc();
    Note("key:" + std::to_string(key));
    CView::OnKeyDown(key, repeat, flags);
}

IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_ALL_FOUR, TestFrame::OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, TestFrame::OnDocFrameApp)
    ON_COMMAND(ID_FRAME_APP, TestFrame::OnFrameApp)
END_MESSAGE_MAP()

int TestFrame::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from the create handler makes the creation of the window fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The first pane is for messages, the other three for the lock keys. Their captions are
    // strings added by RegisterResources, which must therefore have run. The count passed below
    // has to match this array.
    static constexpr UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) {
        TRACE0("Failed to create status bar\n");
        return -1;
    }
    return 0;
}
void TestFrame::OnAll() { Note("frame"); }
void TestFrame::OnDocFrameApp() { Note("frame"); }
void TestFrame::OnFrameApp() { Note("frame"); }

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_ALL_FOUR, TestApp::OnAll)
    ON_COMMAND(ID_DOC_FRAME_APP, TestApp::OnDocFrameApp)
    ON_COMMAND(ID_FRAME_APP, TestApp::OnFrameApp)
    ON_COMMAND(ID_APP_ONLY, TestApp::OnAppOnly)
END_MESSAGE_MAP()

BOOL TestApp::InitInstance() {
    // This name decides where the settings live, so it comes before they are loaded. SettingsPath
    // repeats it and must change with it.
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // The template has to be in place before the command line is processed, since new and opened
    // documents are made through it.
    AddDocTemplate(
        new CSingleDocTemplate(kResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    // FALSE does not always mean failure: a finished print run also stops here, before the window
    // would be shown.
    if (!ProcessShellCommand(info)) return FALSE;
    if (m_pMainWnd) {
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}
void TestApp::OnAll() { Note("app"); }
void TestApp::OnDocFrameApp() { Note("app"); }
void TestApp::OnFrameApp() { Note("app"); }
void TestApp::OnAppOnly() { Note("app"); }

// Runs in every SetUp, so the same IDs are added again for each test in the process.
void RegisterResources() {
    ResourceTable& r = AfxResources();
    // Seven parts separated by newlines and told apart by position, so an empty part must keep its
    // newline. "Vexa.Document" is the sixth.
    r.addString(kResource, "vexa\n\nVexa\n\n\nVexa.Document\nVexa Document");
    r.addString(AFX_IDS_APP_TITLE, "vexa");
    r.addString(AFX_IDS_IDLEMESSAGE, "Ready");
    r.addString(AFX_IDS_USAGE, "Usage: %1 [FILE]\n");
    // The part before the newline is the status bar prompt, the part after it the short tool tip
    // text.
    r.addString(ID_APP_ABOUT, "Display program information, version number and copyright\nAbout");
    r.addString(ID_APP_EXIT, "Quit the application; prompts to save documents\nExit");
    r.addString(ID_INDICATOR_CAPS, "CAP");
    r.addString(ID_INDICATOR_NUM, "NUM");
    r.addString(ID_INDICATOR_SCRL, "SCRL");
    r.addMenu(
        kResource,
        {MenuItem{"menu",
                  0,
                  {MenuItem{}, MenuItem{"E&xit", ID_APP_EXIT, {}}, MenuItem{"&About vexa...", ID_APP_ABOUT, {}}}}});
    // Marks every entry as a virtual key code rather than a character; modifiers are added per
    // entry. Several commands have two shortcuts, such as Ctrl+Z and Alt+Backspace for undo.
    const BYTE v = FVIRTKEY;
    r.addAccelerators(kResource, {
                                     {'N', v | FCONTROL, ID_FILE_NEW},
                                     {'O', v | FCONTROL, ID_FILE_OPEN},
                                     {'S', v | FCONTROL, ID_FILE_SAVE},
                                     {'P', v | FCONTROL, ID_FILE_PRINT},
                                     {'Z', v | FCONTROL, ID_EDIT_UNDO},
                                     {'X', v | FCONTROL, ID_EDIT_CUT},
                                     {'C', v | FCONTROL, ID_EDIT_COPY},
                                     {'V', v | FCONTROL, ID_EDIT_PASTE},
                                     {VK_BACK, v | FALT, ID_EDIT_UNDO},
                                     {VK_DELETE, v | FSHIFT, ID_EDIT_CUT},
                                     {VK_INSERT, v | FCONTROL, ID_EDIT_COPY},
                                     {VK_INSERT, v | FSHIFT, ID_EDIT_PASTE},
                                     {VK_F6, v, ID_NEXT_PANE},
                                     {VK_F6, v | FSHIFT, ID_PREV_PANE},
                                 });
    // The --version test expects this number in the program's output.
    r.setVersion(VersionInfo{"1.0.0.1", "1.0.0.1", {}});
}

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which then
    // holds the real folder name.
    std::string pattern = "/tmp/vexa-core-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors are collected here instead of thrown, because an exception leaving a destructor would
    // end the test program. Each directory is unlocked when the iterator reaches it, before the
    // next step descends into it.
    std::error_code error;
    // Give back write permission taken away by a test so everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_directory(error)) ::chmod(it->path().c_str(), 0700);
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, error);
}

// Replaces any earlier contents. The stream closes on return, so the program under test sees the
// whole file.
void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// A file that cannot be opened gives an empty string, so a search in the result fails instead of
// throwing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ShellTest::SetUp() {
    Log().clear();
    RegisterResources();
    // The old value is copied because setenv may invalidate the pointer. The flag keeps a variable
    // that was unset apart from one that was set but empty.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        hadConfigHome = true;
        oldConfigHome = old;
    }
    ::setenv("XDG_CONFIG_HOME", temp.file("config").c_str(), 1);
    app = std::make_unique<TestApp>();
}

void ShellTest::TearDown() {
    // The app goes first, while the settings still point into the temporary folder.
    app.reset();
    if (hadConfigHome)
        ::setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// Takes the arguments without a program name and never enters the message loop, leaving app and
// windows alive for the test.
BOOL ShellTest::Start(std::vector<std::string> args) {
    app->m_arguments = std::move(args);
    return app->InitInstance();
}

int ShellTest::RunMain(std::vector<std::string> args) {
    std::vector<std::string> words{"vexa"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer to the strings in words, which must be complete by now and stay alive
    // during the call. For {"-p", "a.vx"} the count is 3 and argv has 4 entries, the last one
    // null.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return AfxWinMain(host, static_cast<int>(words.size()), argv.data());
}

std::string ShellTest::SettingsPath() const {
    // Combines the folder set in SetUp, the key from InitInstance and the app's name "vexa".
    return temp.file("config") + "/Local AppWizard-Generated Applications/vexa.ini";
}

std::vector<std::string> ShellTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : host.messageBoxes)
        texts.push_back(box.text);
    return texts;
}

}  // namespace coretest
