#pragma once
// The one way input enters the framework from a window host. Every host turns
// its native event into a message with MakeMessage and hands it over with
// DeliverMessage; nothing else fills in a MSG or sends input straight to a
// window.
#include "CWnd.h"

// The message for `target`, every field filled in: key messages carry the
// modifiers held (FSHIFT | FCONTROL | FALT) for accelerator matching.
MSG MakeMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BYTE modifiers = 0);

// What happened to a key: pressed, repeated by the window system while held,
// or released.
enum class KeyAction { Press, Repeat, Release };

// The key message both hosts make, by one rule: WM_KEYDOWN / WM_KEYUP, or
// the WM_SYS* forms when Alt is held without Control; a repeat count of one;
// in the flags (lParam's high word) KF_ALTDOWN while Alt is held, KF_REPEAT
// when the key was down before (a repeat, and every release) and KF_UP for a
// release. `modifiers` are the FSHIFT | FCONTROL | FALT held.
MSG MakeKeyMessage(HWND target, UINT virtualKey, BYTE modifiers, KeyAction action);

// A client-area point as mouse messages carry it: x in the low word, y in the
// high word, each a signed 16-bit value.
LPARAM PointParam(CPoint point);

// Delivers one message as the message loop would: the application and the
// windows above the target may take it first (accelerators), then the target
// handles it. An allocation failure in a handler is reported as "Out of
// memory." and the program goes on. After input (anything but a timer tick or
// a paint) the idle update runs: the status bar's indicators.
void DeliverMessage(MSG msg);

// The application's idle update on its own, for a host that learns of a
// change without a message (a lock key's state) or whose queue has just run
// dry.
void RunIdleUpdate();

// The program is asked to end: the desktop session is ending, or a
// termination signal came. The application closes as its Exit command does
// (the command goes to the main window, or the loop ends when there is
// none), and the settings are written at the end as always. The host calls
// this from its message loop once no modal loop of its own is running.
void EndSession();

// The session manager asks for what the program keeps, because the session
// may end without another word: the settings are written now. False when
// they could not be written; standard error says why.
bool SaveSessionState();
