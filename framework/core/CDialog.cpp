#include "CDialog.h"

#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "Resources.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

int CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = AfxResources().dialog(templateId_);
    if (!dialogTemplate) return -1;
    // The dialog is set up as CWnd sets up a window: the window exists, the
    // handle is set, then WM_INITDIALOG.
    m_hWnd = this;
    if (!AfxHost().createDialog(*this, *dialogTemplate)) {
        m_hWnd = nullptr;
        return IDCANCEL;
    }
    SendMessage(WM_INITDIALOG);
    const int result = AfxHost().runModal(*this);
    AfxHost().destroyWindow(*this);
    m_hWnd = nullptr;
    // The keys act on the view again once the dialog is gone.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        if (CView* view = app->m_pMainWnd->GetActiveView(); view && view->GetSafeHwnd()) view->SetFocus();
    return result;
}

void CDialog::EndDialog(int result) { AfxHost().endModal(*this, result); }

BOOL CDialog::OnCmdMsg(UINT id, int code) {
    if (CWnd::OnCmdMsg(id, code)) return TRUE;
    if (code != static_cast<int>(BN_CLICKED)) return FALSE;
    if (id == static_cast<UINT>(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (id == static_cast<UINT>(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_CLOSE: SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), 0), 0); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
