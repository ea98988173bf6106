#pragma once
// The window system's drawing calls, on a window's surface.
#include "CWnd.h"
#include "WinConstants.h"
#include "gdi/DeviceContext.h"
#include "gdi/PenTable.h"

using HDC = DeviceContext*;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    CRect rcPaint;
};

// A context on the window's client area, or nullptr for no window.
HDC GetDC(HWND hwnd);
// Paints what is pending and shows the changed pixels; 1 on success.
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Only BLACKNESS and WHITENESS (which need no source) are supported.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop);
// A null handle for a style other than PS_SOLID.
HPEN CreatePen(int style, int width, COLORREF color);
// Selects `object` and returns the one it replaces; a null handle when
// `object` is stale or `hdc` is null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// FALSE for a stale handle and for a pen still selected into a context.
BOOL DeleteObject(HGDIOBJ object);
inline BOOL MoveToEx(HDC hdc, int x, int y, CPoint* previous) {
    if (!hdc) return FALSE;
    if (previous) *previous = CPoint{hdc->currentX(), hdc->currentY()};
    hdc->moveTo(x, y);
    return TRUE;
}
inline BOOL LineTo(HDC hdc, int x, int y) {
    if (!hdc) return FALSE;
    hdc->lineTo(x, y);
    return TRUE;
}
int SetBkMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF color);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
// Not a window-system call but this framework's own: while on, lines light
// only pixels no line has lit since it was turned on, so lines painted
// nearest first give the picture of painting them deepest first, with each
// pixel written once. Returns whether it was on; FALSE for a null context.
BOOL SetPaintUnder(HDC hdc, BOOL on);

// A printer or memory context handed to OnDraw.
class CDC {
public:
    explicit CDC(HDC hdc = nullptr) : m_hDC(hdc) {}
    HDC m_hDC;
    HDC GetSafeHdc() const { return m_hDC; }
};
