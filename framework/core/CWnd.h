#pragma once
// A window: its message map, its client-area surface, its timers and the
// default processing of every message it does not handle itself.
#include "Badge.h"
#include "CCmdTarget.h"
#include "Host.h"
#include "WinConstants.h"
#include "gdi/PixelBuffer.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class DeviceContext;
using HWND = CWnd*;
struct PAINTSTRUCT;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    BYTE modifiers = 0;  // FSHIFT | FCONTROL | FALT held when the message was made
};

// The window background the window system erases to (0x00RRGGBB).
constexpr uint32_t kWindowBackground = 0x00FFFFFF;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;  // this window while it exists, nullptr otherwise
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Creates the native window through the host and sends WM_CREATE; false
    // (and no window) when either fails.
    BOOL CreateHostWindow(const WindowCreateInfo& info);
    void DestroyWindow();
    // A window that exists only as its pixels, with no host behind it: for
    // rendering pictures without a display. Timers and paint requests are
    // ignored; drawing works as on a real window.
    void CreateOffscreen(int width, int height);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled right now.
    LRESULT Default();
    // Gives the window a look at a message before it is dispatched; true when
    // it took the message (for example as an accelerator).
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers the message to its window and each window above it; true when
    // one of them took it.
    static BOOL WalkPreTranslateTree(MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy() {}

    CWnd* GetParent() const { return parent_; }
    BOOL ShowWindow(int showCommand);
    void UpdateWindow();
    void Invalidate();
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const { return text_; }
    void SetFocus();
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds, void* callback);
    BOOL KillTimer(UINT_PTR id);

    // The client area's pixels; GetDC draws into them.
    PixelBuffer& surface() { return surface_; }
    // Whether the window waits for a WM_PAINT; BeginPaint clears it.
    bool paintPending() const { return paintPending_; }

    // For the host only: the client area is now width x height. Erases the
    // surface to the window background, sends WM_SIZE and asks for a paint.
    void hostResized(Badge<Host> badge, int width, int height);

    // Standard handlers: default processing.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnPaint();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);

    DECLARE_MESSAGE_MAP()

protected:
    CWnd* parent_ = nullptr;

private:
    // The drawing contexts GetDC hands out and ReleaseDC takes back. The
    // window's own context is reused so that drawing needs no allocation once
    // warmed up; while it is out, a nested acquire gets a context of its own.
    DeviceContext* acquireDC();
    void releaseDC(DeviceContext* dc);
    friend DeviceContext* GetDC(CWnd* hwnd);
    friend int ReleaseDC(CWnd* hwnd, DeviceContext* hdc);
    friend DeviceContext* BeginPaint(CWnd* hwnd, PAINTSTRUCT* paint);

    PixelBuffer surface_;
    std::unique_ptr<DeviceContext> cachedDc_;
    bool cachedDcInUse_ = false;
    bool paintPending_ = false;
    bool offscreen_ = false;
    std::string text_;
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Current> current_;  // messages being handled, innermost last
};
