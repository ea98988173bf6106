/*
 * Connects a view to its document and runs its print jobs. Painting and printing both end in
 * OnDraw, so one drawing routine serves screen and paper. OnFilePrint takes a job through
 * OnPreparePrinting, OnBeginPrinting, an OnPrint call for each page the host asks for, and
 * OnEndPrinting, sharing one CPrintInfo throughout.
 */
#include "CView.h"

#include "Afx.h"
#include "CDocument.h"
#include "CWinApp.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

int CView::OnCreate(LPCREATESTRUCT cs) { return CWnd::OnCreate(cs); }

void CView::OnPaint() {
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    CDC dc(ps.hdc);
    OnDraw(&dc);
    EndPaint(m_hWnd, &ps);
}

BOOL CView::OnCmdMsg(UINT id, int code) {
    if (CWnd::OnCmdMsg(id, code)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, code) : FALSE;
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    info->job.showDialog = !info->m_bDirect;
    info->job.fromPage = static_cast<int>(info->minPage);
    // 0xFFFF means that no page count was set: the default job runs from page 1 to 1, while
    // SetMaxPage(3) gives 1 to 3.
    info->job.toPage = info->maxPage == 0xFFFF ? static_cast<int>(info->minPage) : static_cast<int>(info->maxPage);
    if (m_pDocument) info->job.documentName = m_pDocument->GetTitle();
    if (const Outcome chosen = AfxHost().printSetup(this, info->job); !chosen) {
        // An empty reason ends the job without a message box.
        if (!chosen.why().empty()) AfxMessageBox(chosen.why(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnFilePrint() {
    // Cleared first, so that each early return below leaves the job marked as failed for
    // CWinApp::ProcessShellCommand.
    lastPrintOk_ = false;
    CPrintInfo info;
    info.m_bDirect = currentCommand() == ID_FILE_PRINT_DIRECT;
    if (CWinApp* app = AfxGetApp()) {
        info.job.printerName = app->m_printerName;
        info.job.driverName = app->m_driverName;
        info.job.portName = app->m_portName;
    }
    if (!OnPreparePrinting(&info)) return;
    CDC none;
    OnBeginPrinting(&none, &info);
    const Outcome printed = AfxHost().printPages(info.job, [&](DeviceContext& page, int number) {
        info.m_nCurPage = static_cast<UINT>(number);
        CDC dc(&page);
        OnPrint(&dc, &info);
    });
    // Runs even when printing failed, so OnBeginPrinting is paired with it before the error is
    // shown.
    OnEndPrinting(&none, &info);
    if (!printed) {
        AfxMessageBox(printed.why().empty() ? std::string("Printing failed.") : printed.why(),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    lastPrintOk_ = true;
}
