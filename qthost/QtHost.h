#pragma once
// The desktop host: shows the framework's windows as Qt widgets, runs Qt's
// event loop and offers Qt's dialogs, printing and the X keyboard's state.
#include "core/Host.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LockKeyMonitor;
class DialogWidget;
class KeyInput;
class QApplication;
class QtPrinter;
class TerminationSignals;
class QTemporaryDir;
class QTimer;
class QWidget;
struct _XDisplay;

class QtHost : public Host {
public:
    // Creates the QApplication; `argc` must outlive the host. Check
    // displayAvailable() first: Qt ends the process when it has no display.
    QtHost(int& argc, char** argv);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // Whether Qt can show windows here; a failure's reason ("cannot open the
    // display :1") is to be printed after the program's name. Wayland counts
    // when its socket accepts a connection and Qt's Wayland platform is
    // installed.
    static Outcome displayAvailable();

    bool createWindow(CWnd& wnd, const WindowCreateInfo& info) override;
    void destroyWindow(CWnd& wnd) override;
    void showWindow(CWnd& wnd, int showCommand) override;
    void setWindowText(CWnd& wnd, const std::string& text) override;
    void setFocus(CWnd& wnd) override;
    void invalidate(CWnd& wnd) override;
    void present(CWnd& wnd, const PixelRect& changed) override;
    bool setTimer(CWnd& wnd, UINT_PTR id, UINT milliseconds) override;
    void killTimer(CWnd& wnd, UINT_PTR id) override;
    void setStatusPaneText(CWnd& statusBar, int pane, const std::string& text) override;

    int runMessageLoop() override;
    void postQuit(int exitCode) override;
    bool createDialog(CDialog& dialog, const DialogTemplate& dialogTemplate) override;
    int runModal(CDialog& dialog) override;
    void endModal(CDialog& dialog, int result) override;

    int messageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override;
    std::optional<std::string> fileDialog(CWnd* owner, FileDialogKind kind, const std::string& initialPath) override;
    bool shellOpen(const std::string& target) override;
    // Read from the X server's keyboard indicators. On Wayland Qt offers no
    // way to read them, and every lock key reads as off.
    bool lockKeyOn(UINT virtualKey) override;
    Outcome printSetup(CWnd* owner, PrintJob& job) override;
    Outcome printPages(PrintJob& job, const std::function<void(DeviceContext& dc, int page)>& drawPage) override;

    // Starts the desktop's opener for a URL or file; replaceable (tests record
    // the targets instead). Returns whether it could be started.
    std::function<bool(const std::string& target)> opener;

    // Gives every window of the program, message boxes and dialogs shown
    // before the main window included, the icon made of `pictures`.
    void setApplicationIcon(const std::vector<std::string>& pictures);

    // The widget showing `wnd`, or nullptr.
    QWidget* widgetOf(const CWnd* wnd) const;

private:
    class ModalScope;

    struct TimerEntry {
        QPointer<QTimer> timer;
        std::shared_ptr<bool> busy;  // a tick is being handled
    };

    static Outcome waylandAvailable(const std::string& name);
    // A termination signal came: every modal loop is ended with the answer
    // that changes nothing, and once the last has returned the program
    // closes as Exit does.
    void endProgram();
    void closeModalWindows();
    QWidget* ownerWidget(const CWnd* owner) const;
    void killTimers(CWnd& wnd);

    std::unique_ptr<QApplication> app_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<KeyInput> keys_;
    std::unique_ptr<LockKeyMonitor> lockKeys_;
    std::map<const CWnd*, QPointer<QWidget>> windows_;
    std::map<const CWnd*, std::unique_ptr<DialogWidget>> dialogs_;  // from createDialog
    std::map<std::pair<const CWnd*, UINT_PTR>, TimerEntry> timers_;
    std::unique_ptr<QtPrinter> printer_;
    std::unique_ptr<QTemporaryDir> dialogMemory_;  // what Qt's file dialog writes
    std::unique_ptr<TerminationSignals> signals_;
    bool ending_ = false;  // a termination signal came
    int modalDepth_ = 0;   // modal loops running (ModalScope)
    bool inMessageLoop_ = false;
    bool quitRequested_ = false;
    int quitCode_ = 0;
};
