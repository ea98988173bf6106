#pragma once
// The main window: the view in its client area and a status bar below it.
#include "core/CFrameWnd.h"
#include "core/CStatusBar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    // Shows the frame covering the screen; from then on F11 switches between
    // full screen and a normal window and Escape leaves full screen.
    void ShowFullScreen();
    BOOL PreTranslateMessage(MSG* msg) override;
    CStatusBar& statusBarWindow() { return m_wndStatusBar; }

    DECLARE_MESSAGE_MAP()

protected:
    CStatusBar m_wndStatusBar;

private:
    bool fullScreenKeys_ = false;  // started full screen: F11 and Escape are ours
    bool fullScreen_ = false;
};
