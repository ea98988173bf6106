#pragma once
// A small program on the framework (application, frame with status bar,
// document, view) and a fixture that runs it on the headless host with its
// settings in a private temporary folder.
#include "core/Afx.h"
#include "core/CDocTemplate.h"
#include "core/CDocument.h"
#include "core/CFrameWnd.h"
#include "core/CView.h"
#include "core/CWinApp.h"
#include "headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace coretest {

constexpr UINT kResource = 128;
// Commands handled by a decreasing set of the routing targets.
constexpr UINT ID_ALL_FOUR = 32771;       // view, document, frame, application
constexpr UINT ID_DOC_FRAME_APP = 32772;  // document, frame, application
constexpr UINT ID_FRAME_APP = 32773;      // frame, application
constexpr UINT ID_APP_ONLY = 32774;       // application
constexpr UINT ID_NOBODY = 32775;
constexpr UINT ID_THROWS = 32776;  // the view's handler runs out of memory
constexpr UINT kThrowKey = 'T';    // so does the view's key handler for this key

// What the handlers saw, in order ("view:32771", "key:78", "newdoc" ...).
std::vector<std::string>& Log();

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    void OnAll();
    void OnDocFrameApp();
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}
    void OnAll();
    void OnThrow();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    int OnCreate(LPCREATESTRUCT cs);
    void OnAll();
    void OnDocFrameApp();
    void OnFrameApp();
    CStatusBar m_wndStatusBar;
    DECLARE_MESSAGE_MAP()
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("vexa") {}
    BOOL InitInstance() override;
    void OnAll();
    void OnDocFrameApp();
    void OnFrameApp();
    void OnAppOnly();
    DECLARE_MESSAGE_MAP()
};

// Registers the resources the program would: template string, prompts,
// indicator texts, accelerator table 128, menu 128, version.
void RegisterResources();

// A folder under /tmp removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs InitInstance with `args` as the command line.
    BOOL Start(std::vector<std::string> args = {});
    // The whole program: AfxWinMain with `args`; returns the exit status.
    int RunMain(std::vector<std::string> args);
    std::string SettingsPath() const;
    TestFrame* Frame() const { return dynamic_cast<TestFrame*>(app->m_pMainWnd); }
    TestView* View() const { return Frame() ? dynamic_cast<TestView*>(Frame()->GetActiveView()) : nullptr; }
    CDocument* Doc() const { return app->docTemplate() ? app->docTemplate()->document() : nullptr; }
    std::vector<std::string> MessageTexts() const;

    TempDir temp;
    std::string oldConfigHome;
    bool hadConfigHome = false;
    std::unique_ptr<HeadlessHost> hostPtr = std::make_unique<HeadlessHost>();
    HeadlessHost& host = *hostPtr;
    std::unique_ptr<TestApp> app;
};

}  // namespace coretest
