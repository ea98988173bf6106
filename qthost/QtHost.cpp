#include "QtHost.h"

#include "core/FrameStats.h"

#include "DialogWidget.h"
#include "FrameWidget.h"
#include "KeyInput.h"
#include "LockKeyMonitor.h"
#include "QtPrinter.h"
#include "ResourceIcon.h"
#include "StatusBarWidget.h"
#include "TerminationSignals.h"
#include "ViewWidget.h"
#include "WaylandDisplay.h"
#include "X11Keyboard.h"

#include "core/Afx.h"
#include "core/CDialog.h"
#include "core/CWinApp.h"
#include "core/HostInput.h"
#include "gdi/DeviceContext.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const char* envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int messageBoxResult(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

// What a modal window answers when the program ends under it: the answer
// that changes nothing (Cancel, No).
void endModalWindow(QWidget* modal) {
    if (auto* dialog = dynamic_cast<DialogWidget*>(modal)) {
        // Ended directly: the dialog's own cancel command may do more than close.
        dialog->end(IDCANCEL);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* escape = box->escapeButton();
        box->done(escape ? box->standardButton(escape) : QMessageBox::Cancel);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

bool spawnOpener(const std::string& target) {
    // A target starting with '-' would read as an option of xdg-open.
    const std::string argument = !target.empty() && target[0] == '-' ? "./" + target : target;
    const char* const argv[] = {"xdg-open", argument.c_str(), nullptr};
    return AfxSpawnDetached(argv);
}

}  // namespace

// Counts the modal loops the host runs; when the program is to end and the
// last of them has returned, the end goes on from the main loop.
class QtHost::ModalScope {
public:
    explicit ModalScope(QtHost& host) : host_(host) { ++host_.modalDepth_; }
    ~ModalScope() {
        if (--host_.modalDepth_ == 0 && host_.ending_)
            QMetaObject::invokeMethod(
                host_.app_.get(), [] { EndSession(); }, Qt::QueuedConnection);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QtHost& host_;
};

QtHost::QtHost(int& argc, char** argv) : opener(spawnOpener), app_(std::make_unique<QApplication>(argc, argv)) {
    // The framework ends the program (postQuit), not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11App = app_->nativeInterface<QNativeInterface::QX11Application>()) display_ = x11App->display();
    }
    KeyInput::UnshiftedLookup unshifted;
    if (display_) {
        unshifted = [display = display_](std::uint32_t keycode) { return x11::unshiftedKeysym(display, keycode); };
    }
    keys_ = std::make_unique<KeyInput>(std::move(unshifted));
    app_->installEventFilter(keys_.get());
    printer_ = std::make_unique<QtPrinter>();
    // A lock key changes without a message to the program: the status bar's
    // indicators are brought up to date when it does.
    lockKeys_ = std::make_unique<LockKeyMonitor>(display_, [] { RunIdleUpdate(); });
    // A logout, kill or Ctrl+C closes the program as Exit does, so that its
    // settings are kept; the session manager may also ask for them first.
    signals_ = std::make_unique<TerminationSignals>([this](int) { endProgram(); });
    if (const Outcome& watching = signals_->watching(); !watching)
        std::fprintf(stderr, "%s: %s\n", AfxResources().string(AFX_IDS_APP_TITLE).c_str(), watching.why().c_str());
    QObject::connect(app_.get(), &QGuiApplication::commitDataRequest, app_.get(),
                     [](QSessionManager&) { SaveSessionState(); });
    QObject::connect(app_.get(), &QGuiApplication::saveStateRequest, app_.get(),
                     [](QSessionManager&) { SaveSessionState(); });
}

void QtHost::endProgram() {
    if (ending_) return;
    ending_ = true;
    closeModalWindows();
    if (modalDepth_ == 0)
        QMetaObject::invokeMethod(
            app_.get(), [] { EndSession(); }, Qt::QueuedConnection);
}

void QtHost::closeModalWindows() {
    // Innermost first; one that will not close leaves the rest waiting.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        endModalWindow(modal);
        if (QApplication::activeModalWidget() == modal) return;
    }
}

QtHost::~QtHost() {
    signals_.reset();
    lockKeys_.reset();
    printer_.reset();
    for (auto& [wnd, entry] : timers_)
        delete entry.timer.data();
    timers_.clear();
    for (auto& [wnd, dialog] : dialogs_) {
        windows_.erase(wnd);
        dialog->detach();
    }
    dialogs_.clear();
    for (auto& [wnd, widget] : windows_) {
        if (!widget) continue;
        if (auto* hosted = dynamic_cast<HostedWidget*>(widget.data())) hosted->detach();
        if (widget->isWindow()) delete widget.data();
    }
    windows_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_->removeEventFilter(keys_.get());
    keys_.reset();
    app_.reset();
}

Outcome QtHost::displayAvailable() {
    const std::string platform = envOrEmpty("QT_QPA_PLATFORM");
    const std::string waylandDisplay = envOrEmpty("WAYLAND_DISPLAY");
    // Wayland alone: asked for by name, or the only display there is.
    const bool waylandNamed = platform.find(';') == std::string::npos && platform.rfind("wayland", 0) == 0;
    if (waylandNamed) return waylandAvailable(waylandDisplay.empty() ? "wayland-0" : waylandDisplay);
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) return Outcome::ok();
    const std::string display = envOrEmpty("DISPLAY");
    if (display.empty()) {
        if (platform.empty() && !waylandDisplay.empty()) return waylandAvailable(waylandDisplay);
        return Outcome::failed("cannot open the display: DISPLAY is not set");
    }
    if (!x11::canOpenDisplay(display)) return Outcome::failed("cannot open the display " + display);
    return Outcome::ok();
}

Outcome QtHost::waylandAvailable(const std::string& name) {
    if (Outcome connected = wayland::canConnect(name); !connected) return connected;
    if (!wayland::qtPluginInstalled()) {
        return Outcome::failed("cannot use the Wayland display " + name
                               + ": Qt's Wayland support is not installed (Debian package qt6-wayland)");
    }
    return Outcome::ok();
}

void QtHost::setApplicationIcon(const std::vector<std::string>& pictures) {
    QApplication::setWindowIcon(ResourceIcon(pictures));
}

QWidget* QtHost::widgetOf(const CWnd* wnd) const {
    const auto it = windows_.find(wnd);
    return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* QtHost::ownerWidget(const CWnd* owner) const {
    if (QWidget* widget = widgetOf(owner)) return widget->window();
    if (QWidget* main = widgetOf(AfxGetMainWnd())) return main->window();
    return QApplication::activeWindow();
}

bool QtHost::createWindow(CWnd& wnd, const WindowCreateInfo& info) {
    QWidget* widget = nullptr;
    switch (info.kind) {
    case WindowKind::Frame: widget = new FrameWidget(wnd, badge(), info); break;
    case WindowKind::View: {
        QWidget* parent = widgetOf(info.parent);
        if (!parent) return false;
        auto* view = new ViewWidget(wnd, badge(), parent);
        if (auto* frame = dynamic_cast<FrameWidget*>(parent)) frame->setView(view);
        widget = view;
        break;
    }
    case WindowKind::StatusBar: {
        auto* frame = dynamic_cast<FrameWidget*>(widgetOf(info.parent));
        if (!frame) return false;
        auto* bar = new StatusBarWidget(wnd, badge(), frame);
        frame->setStatusBar(bar);
        widget = bar;
        break;
    }
    }
    windows_[&wnd] = widget;
    wnd.surface().setPresentSink([this, &wnd](const PixelRect& changed) { present(wnd, changed); });
    return true;
}

void QtHost::destroyWindow(CWnd& wnd) {
    killTimers(wnd);
    wnd.surface().setPresentSink({});
    const auto it = windows_.find(&wnd);
    if (it == windows_.end()) {
        dialogs_.erase(&wnd);  // a dialog destroyed once already, in its own loop
        return;
    }
    const QPointer<QWidget> widget = it->second;
    windows_.erase(it);
    if (!widget) return;
    if (auto* hosted = dynamic_cast<HostedWidget*>(widget.data())) hosted->detach();
    if (auto* dialog = dynamic_cast<DialogWidget*>(widget.data())) {
        // A destroyed dialog cannot stay open. Destroyed inside its own modal
        // loop, it goes when the framework destroys it again after runModal.
        if (dialog->isVisible()) {
            if (!dialog->ended()) dialog->end(IDCANCEL);
            return;
        }
        dialogs_.erase(&wnd);
        return;
    }
    // Possibly inside one of the widget's own event handlers: delete later.
    widget->hide();
    widget->deleteLater();
}

namespace {

// Without a window manager nobody acts on the full-screen request, so the
// window is first given the whole screen as its normal place, and put back
// where it was when it leaves full screen. (Moving a full-screen widget would
// drop its full-screen state, hence this order.)
constexpr const char* kNormalGeometry = "vexaNormalGeometry";

void showFullScreen(QWidget* widget) {
    if (!widget->isFullScreen() && !widget->property(kNormalGeometry).isValid()) {
        widget->setProperty(kNormalGeometry, widget->geometry());
        if (QScreen* screen = widget->screen()) widget->setGeometry(screen->geometry());
    }
    widget->showFullScreen();
}

void showNormal(QWidget* widget) {
    const QVariant normal = widget->property(kNormalGeometry);
    widget->showNormal();
    if (normal.isValid()) {
        widget->setGeometry(normal.toRect());
        widget->setProperty(kNormalGeometry, QVariant());
    }
}

}  // namespace

void QtHost::showWindow(CWnd& wnd, int showCommand) {
    QWidget* widget = widgetOf(&wnd);
    if (!widget) return;
    if (showCommand == SW_HIDE) {
        widget->hide();
        return;
    }
    if (!widget->isWindow()) {
        widget->show();
        return;
    }
    // The program shows its windows with SW_SHOW and SW_SHOWNORMAL, and its
    // frame full screen on request.
    if (showCommand == SW_SHOWFULLSCREEN) {
        showFullScreen(widget);
    } else if (showCommand == SW_RESTORE) {
        showNormal(widget);
    } else {
        widget->show();
    }
    widget->raise();
    widget->activateWindow();
}

void QtHost::setWindowText(CWnd& wnd, const std::string& text) {
    QWidget* widget = widgetOf(&wnd);
    if (widget && widget->isWindow()) widget->setWindowTitle(QString::fromStdString(text));
}

void QtHost::setFocus(CWnd& wnd) {
    QWidget* widget = widgetOf(&wnd);
    if (!widget) return;
    QWidget* window = widget->window();
    if (!window->isActiveWindow()) window->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
}

void QtHost::invalidate(CWnd& wnd) {
    QWidget* widget = widgetOf(&wnd);
    if (!widget) return;
    if (auto* view = dynamic_cast<ViewWidget*>(widget)) {
        view->schedulePaint();
        return;
    }
    // Windows whose surface is not shown still get their WM_PAINT, once.
    QMetaObject::invokeMethod(
        widget,
        [this, &wnd, guard = QPointer<QWidget>(widget)] {
            if (guard && widgetOf(&wnd) == guard && wnd.paintPending()) DeliverMessage(MakeMessage(&wnd, WM_PAINT));
        },
        Qt::QueuedConnection);
}

void QtHost::present(CWnd& wnd, const PixelRect& changed) {
    FrameStats::instance().framePresented();
    if (auto* view = dynamic_cast<ViewWidget*>(widgetOf(&wnd))) view->presentRect(changed);
}

bool QtHost::setTimer(CWnd& wnd, UINT_PTR id, UINT milliseconds) {
    QWidget* widget = widgetOf(&wnd);
    if (!widget) return false;
    TimerEntry& entry = timers_[{&wnd, id}];
    if (!entry.timer) {
        auto* timer = new QTimer(widget);
        timer->setTimerType(Qt::PreciseTimer);
        auto busy = std::make_shared<bool>(false);
        // A tick that arrives while the last one is still being handled (a
        // handler running a modal loop) is dropped: at most one is pending.
        QObject::connect(timer, &QTimer::timeout, timer, [&wnd, id, busy] {
            if (*busy) return;
            *busy = true;
            const MSG msg = MakeMessage(&wnd, WM_TIMER, id);
            FrameStats& stats = FrameStats::instance();
            if (stats.enabled()) {
                const auto start = FrameStats::Clock::now();
                stats.tickStarted();
                DeliverMessage(msg);
                stats.tickDone(FrameStats::Clock::now() - start);
            } else {
                DeliverMessage(msg);
            }
            *busy = false;
        });
        entry = {timer, busy};
    }
    entry.timer->start(static_cast<int>(milliseconds));
    return true;
}

void QtHost::killTimer(CWnd& wnd, UINT_PTR id) {
    const auto it = timers_.find({&wnd, id});
    if (it == timers_.end()) return;
    if (QTimer* timer = it->second.timer) {
        timer->stop();
        timer->deleteLater();  // possibly inside its own tick
    }
    timers_.erase(it);
}

void QtHost::killTimers(CWnd& wnd) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first != &wnd) {
            ++it;
            continue;
        }
        if (QTimer* timer = it->second.timer) {
            timer->stop();
            timer->deleteLater();
        }
        it = timers_.erase(it);
    }
}

void QtHost::setStatusPaneText(CWnd& statusBar, int pane, const std::string& text) {
    if (auto* bar = dynamic_cast<StatusBarWidget*>(widgetOf(&statusBar)))
        bar->setPaneText(pane, QString::fromStdString(text));
}

int QtHost::runMessageLoop() {
    if (!quitRequested_) {
        inMessageLoop_ = true;
        QApplication::exec();
        inMessageLoop_ = false;
    }
    quitRequested_ = false;
    return quitCode_;
}

void QtHost::postQuit(int exitCode) {
    quitRequested_ = true;
    quitCode_ = exitCode;
    // Outside the loop Qt's exit() would instead end the next modal loop at
    // once; the flag makes runMessageLoop return straight away.
    if (inMessageLoop_) QCoreApplication::exit(exitCode);
}

bool QtHost::createDialog(CDialog& dialog, const DialogTemplate& dialogTemplate) {
    // The program is ending: no new window holds it up.
    if (ending_) return false;
    auto widget = std::make_unique<DialogWidget>(dialog, badge(), dialogTemplate, ownerWidget(dialog.owner()));
    windows_[&dialog] = widget.get();
    dialogs_[&dialog] = std::move(widget);
    return true;
}

int QtHost::runModal(CDialog& dialog) {
    const auto it = dialogs_.find(&dialog);
    if (it == dialogs_.end()) return IDCANCEL;  // destroyed while it was set up
    DialogWidget& widget = *it->second;
    if (widget.ended()) return widget.result();
    const ModalScope modal(*this);
    widget.centreOver(widget.parentWidget());
    return widget.exec();
}

void QtHost::endModal(CDialog& dialog, int result) {
    if (auto* widget = dynamic_cast<DialogWidget*>(widgetOf(&dialog))) widget->end(result);
}

int QtHost::messageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
    // Without a screen (printing from a script) nobody could answer the box;
    // the text has gone to standard error already.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return IDOK;
    if (ending_) return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    const ModalScope modal(*this);
    QMessageBox box(ownerWidget(owner));
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (type & MB_ICONMASK) {
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((type & MB_DEFMASK) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        // Escape and closing the box answer No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return messageBoxResult(static_cast<QMessageBox::StandardButton>(box.exec()));
}

std::optional<std::string> QtHost::fileDialog(CWnd* owner, FileDialogKind kind, const std::string& initialPath) {
    if (ending_) return std::nullopt;
    const ModalScope modal(*this);
    // Qt's file dialog keeps its own memory in "QtProject.conf" in the
    // user's configuration folder; vexa keeps one settings file and nothing
    // else, so that memory goes to a folder that lasts as long as the run
    // (or, when none can be made, to one that cannot exist).
    if (!dialogMemory_) {
        dialogMemory_ = std::make_unique<QTemporaryDir>();
        const QString folder = dialogMemory_->isValid() ? dialogMemory_->path() : QStringLiteral("/dev/null");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
    const QString filter = QStringLiteral("All Files (*)");
    const QString initial = QFile::decodeName(initialPath.c_str());
    QWidget* parent = ownerWidget(owner);
    const QString path = kind == FileDialogKind::Open
                             ? QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), initial, filter)
                             : QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), initial, filter);
    if (path.isEmpty()) return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

bool QtHost::shellOpen(const std::string& target) { return opener && opener(target); }

bool QtHost::lockKeyOn(UINT virtualKey) { return lockKeys_->on(virtualKey); }

Outcome QtHost::printSetup(CWnd* owner, PrintJob& job) {
    // No dialog while the program is ending: as good as cancelled.
    if (ending_) return Outcome::cancelled();
    const ModalScope modal(*this);
    return printer_->setup(ownerWidget(owner), job);
}

Outcome QtHost::printPages(PrintJob& job, const std::function<void(DeviceContext& dc, int page)>& drawPage) {
    return printer_->print(job, drawPage);
}
