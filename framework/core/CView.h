#pragma once
// A view: a child window of the frame that shows its document and prints it.
#include "CPrintInfo.h"
#include "CWnd.h"
#include "Gdi.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate() {}
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);

    // Shows the print dialog unless the job is direct; false when cancelled
    // or no printer can be used.
    BOOL DoPreparePrinting(CPrintInfo* info);

    // Commands: route to this view first, then its document.
    BOOL OnCmdMsg(UINT id, int code) override;

    // The print commands (57607 with the dialog, 57608 without).
    void OnFilePrint();
    // Whether the last print job printed, and why not.
    bool lastPrintSucceeded() const { return lastPrintOk_; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    int OnCreate(LPCREATESTRUCT cs);

private:
    bool lastPrintOk_ = false;
};
