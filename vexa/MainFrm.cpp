/*
 * Gives the main frame its status bar and switches it between full screen and a normal window.
 * ShowFullScreen turns the full-screen keys on; until then PreTranslateMessage passes each message
 * to CFrameWnd. fullScreen_ holds the state last asked for.
 */
#include "MainFrm.h"

#include "core/Afx.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this)
        || !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0])) {
        TRACE0("Failed to create status bar\n");
        return -1;
    }
    return 0;
}

void CMainFrame::ShowFullScreen() {
    fullScreenKeys_ = true;
    fullScreen_ = true;
    ShowWindow(SW_SHOWFULLSCREEN);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // Only a press without modifiers counts. Escape is taken only while in full screen; otherwise
    // it goes on to CFrameWnd.
    if (fullScreenKeys_ && msg->message == WM_KEYDOWN && msg->modifiers == 0
        && (msg->wParam == VK_F11 || (msg->wParam == VK_ESCAPE && fullScreen_))) {
        fullScreen_ = !fullScreen_;
        ShowWindow(fullScreen_ ? SW_SHOWFULLSCREEN : SW_RESTORE);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}
