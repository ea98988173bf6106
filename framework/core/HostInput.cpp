/*
 * Builds messages from host events and runs them through the application, then the target window,
 * then the idle update. Ending the session takes the same path, as an Exit command, as long as
 * there is a main window to receive it.
 */
#include "HostInput.h"

#include "Afx.h"
#include "CWinApp.h"

#include <cstdint>
#include <new>

namespace {

// Ticks and paints come from the host's own machinery, not from the user:
// nothing the idle work shows can have changed because of them.
bool isInput(UINT message) { return message != WM_TIMER && message != WM_PAINT; }

}  // namespace

MSG MakeMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam, BYTE modifiers) {
    MSG msg;
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.modifiers = modifiers;
    return msg;
}

MSG MakeKeyMessage(HWND target, UINT virtualKey, BYTE modifiers, KeyAction action) {
    const bool alt = (modifiers & FALT) != 0;
    // Control with Alt makes an ordinary key message. Releasing a key with Alt alone held gives
    // WM_SYSKEYUP with KF_ALTDOWN, KF_REPEAT and KF_UP.
    const bool system = alt && (modifiers & FCONTROL) == 0;
    const bool up = action == KeyAction::Release;
    const UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    WORD flags = alt ? KF_ALTDOWN : 0;
    if (action != KeyAction::Press) flags |= KF_REPEAT;
    if (up) flags |= KF_UP;
    return MakeMessage(target, message, virtualKey, MAKELPARAM(1, flags), modifiers);
}

LPARAM PointParam(CPoint point) {
    // Goes through 16 signed bits so that points left of or above the window survive: -1 is stored
    // as 0xFFFF, and the mouse thunk reads it back as -1.
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(point.x)),
                      static_cast<WORD>(static_cast<std::int16_t>(point.y)));
}

void DeliverMessage(MSG msg) {
    try {
        CWinApp* app = AfxGetApp();
        // Without an application the windows above the target still get their chance to take the
        // message.
        const BOOL taken = app ? app->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(&msg);
        if (!taken && msg.hwnd) msg.hwnd->SendMessage(msg.message, msg.wParam, msg.lParam);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    // Outside the try block, so it also runs after a handler ran out of memory.
    if (isInput(msg.message)) RunIdleUpdate();
}

void RunIdleUpdate() {
    if (CWinApp* app = AfxGetApp()) app->OnIdle();
}

void EndSession() {
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) {
        DeliverMessage(MakeMessage(main, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_APP_EXIT), 0)));
    } else if (CWinApp* app = AfxGetApp()) {
        // With no window to take the command, the application is told directly; without an
        // application either, only the loop is ended.
        app->OnAppExit();
    } else {
        AfxHost().postQuit(0);
    }
}

bool SaveSessionState() {
    CWinApp* app = AfxGetApp();
    return !app || app->SaveStdProfileSettings();
}
