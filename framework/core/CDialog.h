#pragma once
// A modal dialog built from a dialog template. OK ends it with IDOK and
// Cancel with IDCANCEL, unless the dialog's message map handles them itself.
#include "CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : templateId_(templateId), owner_(parent) {}
    // Runs the dialog modally; returns the code passed to EndDialog, or -1
    // when the template is missing.
    virtual int DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void DoDataExchange() {}
    UINT templateId() const { return templateId_; }
    CWnd* owner() const { return owner_; }

    BOOL OnCmdMsg(UINT id, int code) override;
    // WM_CLOSE becomes the cancel command.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    UINT templateId_;
    CWnd* owner_;
};
