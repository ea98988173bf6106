/*
 * Maps the window system's drawing calls onto the window, its DeviceContext and the PenTable. A
 * null window or context is answered with the call's failure value before anything is touched. A
 * context from GetDC or BeginPaint has to go back through ReleaseDC or EndPaint with the same
 * window.
 */
#include "Gdi.h"

#include "gdi/Check.h"

HDC GetDC(HWND hwnd) { return hwnd ? hwnd->acquireDC() : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hwnd || !hdc) return 0;
    // A context goes back to the window it came from.
    VEXA_CHECK(&hdc->surface() == &hwnd->surface());
    hwnd->releaseDC(hdc);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!hwnd) return nullptr;
    hwnd->paintPending_ = false;
    HDC hdc = GetDC(hwnd);
    if (paint) {
        paint->hdc = hdc;
        paint->fErase = FALSE;
        // The paint rectangle is the whole surface, however little of it had become invalid.
        paint->rcPaint = CRect{0, 0, hwnd->surface().width(), hwnd->surface().height()};
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!hwnd || !paint) return FALSE;
    return ReleaseDC(hwnd, paint->hdc);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC, int, int, DWORD rop) {
    if (!hdc) return FALSE;
    // Other raster codes are refused, as the source context is ignored here.
    if (rop != BLACKNESS && rop != WHITENESS) return FALSE;
    hdc->fillRect(x, y, cx, cy, rop == BLACKNESS ? 0x00000000 : 0x00FFFFFF);
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID) return HPEN{};
    // Keeps the 24 colour bits and drops the top byte.
    return PenTable::instance().create(PenInfo{width, color & 0x00FFFFFF});
}

BOOL SetPaintUnder(HDC hdc, BOOL on) { return hdc && hdc->setPaintUnder(on != FALSE) ? TRUE : FALSE; }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) { return hdc ? hdc->selectPen(object) : HGDIOBJ{}; }

BOOL DeleteObject(HGDIOBJ object) { return PenTable::instance().destroy(object) ? TRUE : FALSE; }

int SetBkMode(HDC hdc, int mode) {
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return hdc->setBkMode(mode);
}

// The failure value has its top byte set, so it can't be mistaken for a 24-bit colour.
COLORREF SetTextColor(HDC hdc, COLORREF color) { return hdc ? hdc->setTextColor(color) : 0xFFFFFFFF; }

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    if (!hdc || !text || length < 0) return FALSE;
    // The length alone bounds the text, so it needs no terminating zero.
    hdc->textOut(x, y, std::string_view(text, static_cast<std::size_t>(length)));
    return TRUE;
}
