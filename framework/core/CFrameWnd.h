#pragma once
// The main frame: title, menu, accelerators, status bar and the view in its
// client area; routes commands to the view, its document, itself and the
// application.
#include "CStatusBar.h"
#include "CWnd.h"
#include "WinConstants.h"

#include <memory>
#include <string>
#include <unordered_set>

class CDocument;
class CView;
struct CRuntimeClass;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame with menu, accelerators, icon and title of resource
    // `resourceId`; the view is made from `context` during WM_CREATE.
    BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    // WM_CREATE: makes the view from the context given to LoadFrame; 0, or -1
    // when the view could not be made.
    int OnCreate(LPCREATESTRUCT cs);

    CView* GetActiveView() const { return activeView_; }
    void SetActiveView(CView* view) { activeView_ = view; }
    CDocument* GetActiveDocument() const;
    // "document - application" with FWS_ADDTOTITLE.
    void OnUpdateFrameTitle();
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    CStatusBar* statusBar() const { return statusBar_; }
    void setStatusBar(CStatusBar* bar) { statusBar_ = bar; }

    // Accelerators of the frame's table become commands here, before the key
    // reaches the view.
    BOOL PreTranslateMessage(MSG* msg) override;
    // View, then the view's document, then this frame, then the application.
    BOOL OnCmdMsg(UINT id, int code) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows the prompt of a highlighted menu item; "Ready" when none is.
    void OnMenuSelect(UINT itemId, UINT flags);
    void OnExitMenuLoop();
    void OnSetFocus(CWnd* oldWnd);
    void OnClose();
    // Sets the status bar's message pane.
    void SetMessageText(const std::string& text);

    DECLARE_MESSAGE_MAP()

protected:
    UINT resourceId_ = 0;
    CCreateContext* createContext_ = nullptr;
    // Destroys the view and status bar windows with the frame's; ends the
    // message loop when this was the main window.
    void PostNcDestroy() override;

private:
    DWORD style_ = 0;
    std::string appTitle_;              // field 0 of the frame's resource string
    std::unique_ptr<CView> ownedView_;  // made by OnCreateClient
    CView* activeView_ = nullptr;
    CStatusBar* statusBar_ = nullptr;
    std::unordered_set<Accelerator, AcceleratorHash> accelerators_;
};
