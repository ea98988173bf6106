/*
 * Runs the main window around one view: it creates the view during its own creation, turns
 * accelerator keys into commands, routes commands, and keeps the caption and status bar current.
 * LoadFrame passes the creation context to OnCreate through a member, and OnCreateClient builds
 * the view from it and links it to the document. InitialUpdateFrame is called once the document is
 * loaded. When the main frame's window is destroyed, the program is told to quit.
 */
#include "CFrameWnd.h"

#include "Afx.h"
#include "CDocument.h"
#include "CView.h"
#include "CWinApp.h"
#include "Resources.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_MENUSELECT()
    ON_WM_EXITMENULOOP()
    ON_WM_SETFOCUS()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
// Applied both to the accelerator table and to incoming keys, so that other bits in either cannot
// make a lookup miss.
constexpr BYTE kModifierMask = FSHIFT | FCONTROL | FALT;

std::string idleText() {
    const std::string text = AfxResources().string(AFX_IDS_IDLEMESSAGE);
    return text.empty() ? std::string("Ready") : text;
}

// Without a newline, find returns npos and the whole text is kept.
std::string firstField(const std::string& text) { return text.substr(0, text.find('\n')); }
}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    resourceId_ = resourceId;
    style_ = style;
    // The title is the first field of the resource string; the application's name stands in when
    // that is empty.
    appTitle_ = firstField(AfxResources().string(resourceId));
    if (appTitle_.empty())
        if (CWinApp* app = AfxGetApp()) appTitle_ = app->m_pszAppName;
    // Emptied first so that loading another resource does not keep the keys of the previous one.
    accelerators_.clear();
    if (const auto* table = AfxResources().accelerators(resourceId)) {
        for (Accelerator a : *table) {
            a.modifiers &= kModifierMask;
            accelerators_.insert(a);
        }
    }
    WindowCreateInfo info;
    info.kind = WindowKind::Frame;
    info.parent = parent;
    info.title = appTitle_;
    info.style = style;
    info.menu = AfxResources().menu(resourceId);
    info.icon = AfxResources().icon(resourceId);
    // The context lives on the caller's stack: it is used during WM_CREATE only.
    createContext_ = context;
    const BOOL created = CreateHostWindow(info);
    createContext_ = nullptr;
    return created;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // A frame created without a context gets no view, and that is not an error. Returning -1 below
    // makes the window's creation fail.
    if (!createContext_) return 0;
    return OnCreateClient(cs, createContext_) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (!context || !context->m_pNewViewClass) return TRUE;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        AfxTrace("Failed to create the view: %s is not a view class\n", context->m_pNewViewClass->m_lpszClassName);
        return FALSE;
    }
    // Owns the view until its window exists, so the failure return below deletes it.
    std::unique_ptr<CView> owned(view);
    // Linked before the window is created, so that code running during the view's creation can
    // already reach its document.
    view->m_pDocument = context->m_pCurrentDoc;
    if (view->m_pDocument) view->m_pDocument->AddView(view);
    WindowCreateInfo info;
    info.kind = WindowKind::View;
    info.parent = this;
    info.style = WS_CHILD | WS_VISIBLE;
    if (!view->CreateHostWindow(info)) {
        // The view is about to be deleted, so the document must not go on pointing at it; a link
        // to some other view is left alone.
        if (view->m_pDocument && view->m_pDocument->GetFirstView() == view) view->m_pDocument->AddView(nullptr);
        AfxTrace("Failed to create the view window\n");
        return FALSE;
    }
    ownedView_ = std::move(owned);
    SetActiveView(view);
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const { return activeView_ ? activeView_->GetDocument() : nullptr; }

void CFrameWnd::OnUpdateFrameTitle() {
    if (!(style_ & FWS_ADDTOTITLE)) {
        SetWindowText(appTitle_);
        return;
    }
    const CDocument* doc = GetActiveDocument();
    // A document titled "notes.txt" in a frame titled "App" shows "notes.txt - App"; with no
    // document or an empty title just "App" remains.
    SetWindowText(doc && !doc->GetTitle().empty() ? doc->GetTitle() + " - " + appTitle_ : appTitle_);
}

// The view takes in the loaded document and the caption is set before the window is shown, so it
// does not first appear with stale content. Focus comes last and is given even when the frame is
// not shown here.
void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    if (activeView_) activeView_->OnInitialUpdate();
    OnUpdateFrameTitle();
    if (makeVisible) ShowWindow(SW_SHOW);
    if (activeView_) activeView_->SetFocus();
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    // The lookup goes by key and modifiers; the command is unknown here and is read from the entry
    // found.
    Accelerator probe;
    probe.key = static_cast<UINT>(msg->wParam);
    probe.modifiers = msg->modifiers & kModifierMask;
    const auto found = accelerators_.find(probe);
    if (found == accelerators_.end()) return FALSE;
    // Taken even when no one handles the command: the key must not reach the
    // view as a plain key press.
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(found->command), 0), 0);
    return TRUE;
}

// Offers the command to the active view, then to the frame's own maps, then to the application,
// and stops at the first that handles it. A view can therefore override a command the application
// also handles.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code) {
    if (activeView_ && activeView_->OnCmdMsg(id, code)) return TRUE;
    if (CWnd::OnCmdMsg(id, code)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code);
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CFrameWnd::SetMessageText(const std::string& text) {
    if (statusBar_ && statusBar_->GetSafeHwnd()) statusBar_->SetPaneText(0, text);
}

void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags) {
    if (flags == MF_MENUCLOSED && itemId == 0) {
        SetMessageText(idleText());
        return;
    }
    // Submenus and separators get a blank pane, so the previous item's description does not
    // linger.
    if (flags & (MF_POPUP | MF_SEPARATOR)) {
        SetMessageText(std::string());
        return;
    }
    // Just the first field is shown; "Save the file\nSave" gives "Save the file".
    SetMessageText(firstField(AfxResources().string(itemId)));
}

void CFrameWnd::OnExitMenuLoop() { SetMessageText(idleText()); }

void CFrameWnd::OnSetFocus(CWnd*) {
    // The frame hands the keyboard focus on, so that typing reaches the view after the frame is
    // activated.
    if (activeView_ && activeView_->GetSafeHwnd()) activeView_->SetFocus();
}

void CFrameWnd::OnClose() {
    // The document is never modified, so there is nothing to ask before closing.
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    // Destroys the windows only; the view object stays owned by the frame until the frame is
    // deleted.
    if (activeView_) activeView_->DestroyWindow();
    if (statusBar_) statusBar_->DestroyWindow();
    CWinApp* app = AfxGetApp();
    // The quit is posted only while this frame is still the main window. CSingleDocTemplate clears
    // that pointer before it destroys a frame, so closing through the template does not end the
    // program.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxHost().postQuit(0);
    }
}
