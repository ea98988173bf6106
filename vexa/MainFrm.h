#pragma once
// The main window: the view in its client area and a status bar below it.
#include "core/CFrameWnd.h"
#include "core/CStatusBar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    CStatusBar& statusBarWindow() { return m_wndStatusBar; }

    DECLARE_MESSAGE_MAP()

protected:
    CStatusBar m_wndStatusBar;
};
