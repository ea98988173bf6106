#pragma once
// What the framework needs from whatever shows its windows: the Qt host on a
// desktop, the headless host in tests. The framework decides; the host only
// creates native windows, translates input into messages, presents surfaces
// and runs dialogs and loops.
//
// Input goes the other way, through the functions of HostInput.h: the host
// makes a message of each native event and delivers it.
#include "Badge.h"
#include "Outcome.h"
#include "Resources.h"
#include "WinConstants.h"
#include "gdi/PixelView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CWnd;
class CDialog;
class DeviceContext;

enum class WindowKind { Frame, View, StatusBar };

struct WindowCreateInfo {
    WindowKind kind = WindowKind::Frame;
    CWnd* parent = nullptr;
    std::string title;
    DWORD style = 0;
    const std::vector<MenuItem>* menu = nullptr;  // frames
    std::vector<std::string> icon;                // frames: its pictures (Resources.h)
    int defaultWidth = 0;                         // 0: the host's default
    int defaultHeight = 0;
};

enum class FileDialogKind { Open, Save };

struct PrintJob {
    bool showDialog = true;   // false: print at once on the chosen printer
    std::string printerName;  // empty: the default printer
    std::string driverName;   // "PDF": write a PDF file named by portName
    std::string portName;
    std::string documentName;
    int fromPage = 1;
    int toPage = 1;
    // Filled by the host: the page size in device pixels.
    int pageWidth = 0;
    int pageHeight = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Windows. After createWindow the host sizes the window's surface with
    // CWnd::hostResized and later sends WM_PAINT when it needs repainting.
    virtual bool createWindow(CWnd& wnd, const WindowCreateInfo& info) = 0;
    virtual void destroyWindow(CWnd& wnd) = 0;
    virtual void showWindow(CWnd& wnd, int showCommand) = 0;
    virtual void setWindowText(CWnd& wnd, const std::string& text) = 0;
    virtual void setFocus(CWnd& wnd) = 0;
    // Asks for a WM_PAINT (coalesced with any pending one).
    virtual void invalidate(CWnd& wnd) = 0;
    // The pixels of `changed` in the window's surface are new: show them.
    virtual void present(CWnd& wnd, const PixelRect& changed) = 0;
    // A repeating timer that sends WM_TIMER(id); at most one is pending.
    virtual bool setTimer(CWnd& wnd, UINT_PTR id, UINT milliseconds) = 0;
    virtual void killTimer(CWnd& wnd, UINT_PTR id) = 0;
    virtual void setStatusPaneText(CWnd& statusBar, int pane, const std::string& text) = 0;

    // Loops. runMessageLoop returns the code given to postQuit.
    virtual int runMessageLoop() = 0;
    virtual void postQuit(int exitCode) = 0;
    // Makes the dialog's window from its template, not yet shown; false when
    // no dialog can be shown now (the program is ending). The framework then
    // sends WM_INITDIALOG, runs the dialog with runModal and destroys it with
    // destroyWindow.
    virtual bool createDialog(CDialog& dialog, const DialogTemplate& dialogTemplate) = 0;
    // Shows the dialog and runs its modal loop; returns the result passed to
    // endModal (at once when it came while the dialog was set up).
    virtual int runModal(CDialog& dialog) = 0;
    virtual void endModal(CDialog& dialog, int result) = 0;

    // Services.
    virtual int messageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // The chosen path, or nothing when the user cancelled. Only "All Files (*)".
    virtual std::optional<std::string> fileDialog(CWnd* owner, FileDialogKind kind, const std::string& initialPath) = 0;
    // Asks the desktop to open a URL or file; false when it could not be started.
    virtual bool shellOpen(const std::string& target) = 0;
    virtual bool lockKeyOn(UINT virtualKey) = 0;
    // Chooses the printer (the dialog when job.showDialog); cancelled, or
    // failed when no printer can be used.
    virtual Outcome printSetup(CWnd* owner, PrintJob& job) = 0;
    // Prints pages fromPage..toPage; `drawPage` draws one page on a context
    // of pageWidth x pageHeight. Fails when printing failed.
    virtual Outcome printPages(PrintJob& job, const std::function<void(DeviceContext& dc, int page)>& drawPage) = 0;

protected:
    // The passkey for the framework's host-side members (CWnd::hostResized);
    // a host hands it on to the widgets that show its windows.
    static Badge<Host> badge() { return {}; }
};

// The host in use; set once before the application starts.
Host& AfxHost();
void AfxSetHost(Host* host);
