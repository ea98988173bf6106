#pragma once
// The state of one print job as the view's printing hooks see it.
#include "Host.h"
#include "WinConstants.h"

struct CPrintInfo {
    BOOL m_bDirect = FALSE;  // print at once, no dialog
    BOOL m_bPreview = FALSE;
    UINT m_nCurPage = 1;
    UINT minPage = 1;
    UINT maxPage = 0xFFFF;  // no page count set: one page is printed
    PrintJob job;
    void SetMaxPage(UINT page) { maxPage = page; }
};
