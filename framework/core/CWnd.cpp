/*
 * Implements windows as objects whose handle is their own address, with the host doing the native
 * work. SendMessage records each message on a stack and passes it to WindowProc, which picks a
 * message-map handler, the command route or the default processing. Default reads the top of that
 * stack, so a handler can fall back without passing its arguments on. Offscreen windows follow the
 * same paths but skip the host calls.
 */
#include "CWnd.h"

#include "gdi/DeviceContext.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Releases only the native window: no WM_DESTROY is sent and PostNcDestroy is not called. Code
    // that relies on those must call DestroyWindow first.
    if (m_hWnd && !offscreen_) AfxHost().destroyWindow(*this);
}

void CWnd::CreateOffscreen(int width, int height) {
    offscreen_ = true;
    m_hWnd = this;
    surface_.resizeAndErase(width, height, kWindowBackground);
}

BOOL CWnd::CreateHostWindow(const WindowCreateInfo& info) {
    CREATESTRUCT cs;
    cs.hwndParent = info.parent;
    cs.style = static_cast<LONG>(info.style);
    cs.lpszName = info.title.c_str();
    if (!PreCreateWindow(cs)) return FALSE;
    parent_ = info.parent;
    text_ = info.title;
    // Set before the host creates the window, so that a message arriving during creation, such as
    // a resize, finds a live handle. It is undone if creation fails.
    m_hWnd = this;
    if (!AfxHost().createWindow(*this, info)) {
        m_hWnd = nullptr;
        return FALSE;
    }
    // A WM_CREATE handler refuses the window by returning -1; it is then taken down in full,
    // including WM_DESTROY and PostNcDestroy.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DestroyWindow() {
    if (!m_hWnd) return;
    // Sent while m_hWnd is still set, so handlers can use the window. PostNcDestroy comes last,
    // when the handle is already null.
    SendMessage(WM_DESTROY);
    if (!offscreen_) AfxHost().destroyWindow(*this);
    m_hWnd = nullptr;
    PostNcDestroy();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    current_.push_back({message, wParam, lParam});
    // Pops the entry even if a handler throws, which keeps Default matched to the right message.
    struct Pop {
        std::vector<Current>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{current_};
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Commands bypass the message lookup and go through OnCommand to OnCmdMsg, where derived
    // classes route them onwards.
    if (message == WM_COMMAND) return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    if (const MessageEntry* e = FindEntry(message, 0, 0)) return e->thunk(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_PAINT: paintPending_ = false; return 0;
    case WM_CLOSE: DestroyWindow(); return 0;
    default: return 0;
    }
}

LRESULT CWnd::Default() {
    if (current_.empty()) return 0;
    // Copied, because default processing may send further messages: WM_CLOSE leads to WM_DESTROY,
    // and growing the stack would invalidate a reference.
    const Current c = current_.back();
    return DefWindowProc(c.message, c.wParam, c.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(MSG* msg) {
    // A null hwnd yields FALSE without any call, which CWinApp::PreTranslateMessage handles
    // separately.
    for (CWnd* wnd = msg->hwnd; wnd; wnd = wnd->GetParent())
        if (wnd->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}

// The low word is the command and the high word its notification code: 57608 with code 0 arrives
// as OnCmdMsg(57608, 0).
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::ShowWindow(int showCommand) {
    if (!m_hWnd) return FALSE;
    if (!offscreen_) AfxHost().showWindow(*this, showCommand);
    return TRUE;
}

void CWnd::UpdateWindow() {
    if (m_hWnd && paintPending_) SendMessage(WM_PAINT);
}

void CWnd::Invalidate() {
    if (!m_hWnd) return;
    paintPending_ = true;
    if (!offscreen_) AfxHost().invalidate(*this);
}

void CWnd::SetWindowText(const std::string& text) {
    text_ = text;
    if (m_hWnd && !offscreen_) AfxHost().setWindowText(*this, text);
}

void CWnd::SetFocus() {
    if (m_hWnd && !offscreen_) AfxHost().setFocus(*this);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds, void*) {
    if (!m_hWnd || offscreen_ || !AfxHost().setTimer(*this, id, milliseconds)) return 0;
    // 0 means failure to the caller, so a timer started with id 0 reports 1 instead.
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!m_hWnd) return FALSE;
    if (!offscreen_) AfxHost().killTimer(*this, id);
    return TRUE;
}

DeviceContext* CWnd::acquireDC() {
    if (cachedDcInUse_) return new DeviceContext(surface_);
    if (!cachedDc_) cachedDc_ = std::make_unique<DeviceContext>(surface_);
    cachedDc_->reset();
    cachedDcInUse_ = true;
    return cachedDc_.get();
}

void CWnd::releaseDC(DeviceContext* dc) {
    if (!dc) return;
    dc->release();
    // Only the window's own context is kept for reuse; any other was allocated by acquireDC for a
    // nested request and is deleted.
    if (dc == cachedDc_.get()) {
        cachedDcInUse_ = false;
    } else {
        delete dc;
    }
}

void CWnd::hostResized(Badge<Host>, int width, int height) {
    // The surface takes its new size before WM_SIZE is sent, so handlers already see the new
    // pixels. For 800 x 600 the message carries 800 in the low word and 600 in the high word.
    surface_.resizeAndErase(width, height, kWindowBackground);
    SendMessage(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    Invalidate();
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
