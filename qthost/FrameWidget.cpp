#include "FrameWidget.h"

#include "core/FrameStats.h"

#include "MenuLoop.h"
#include "ResourceIcon.h"
#include "ViewWidget.h"

#include "core/CFrameWnd.h"
#include "core/CWinApp.h"
#include "core/HostInput.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The mnemonic character of a menu text ("&File" -> 'F'), or a null QChar.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

}  // namespace

FrameWidget::FrameWidget(CWnd& wnd, Badge<Host> badge, const WindowCreateInfo& info) : HostedWidget(wnd, badge) {
    setWindowTitle(QString::fromStdString(info.title));
    if (!info.icon.empty()) setWindowIcon(ResourceIcon(info.icon));
    if (info.menu) buildMenu(*info.menu);
    QSize size(info.defaultWidth, info.defaultHeight);
    if (size.width() <= 0 || size.height() <= 0) {
        const QScreen* screen = QApplication::primaryScreen();
        const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
        size = available * 3 / 4;
    }
    resize(size);
}

void FrameWidget::setView(QWidget* view) {
    view_ = view;
    // The view sits in the classic sunken client edge, outside its client
    // area: an outer line dark grey at the top and left and white at the
    // bottom and right, an inner one near-black and light grey. The style's
    // own shadow colour is too pale for that look, so the edge has its own.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette classic = edge->palette();
    classic.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    classic.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    classic.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    classic.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    edge->setPalette(classic);
    auto* layout = new QVBoxLayout(edge);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    setCentralWidget(edge);
}

void FrameWidget::buildMenu(const std::vector<MenuItem>& menu) {
    QMenuBar* bar = menuBar();
    menuLoop_ = new MenuLoop(*bar, [this](UINT message, WPARAM wParam) {
        if (wnd_) DeliverMessage(MakeMessage(wnd_, message, wParam));
    });
    // Accelerators belong to the framework: the menu shows their text after a
    // tab but registers no shortcuts of its own.
    for (const MenuItem& item : menu) {
        const QString text = QString::fromStdString(item.text);
        if (item.items.empty()) {
            QAction* action = bar->addAction(text);
            action->setData(item.id);
            connect(action, &QAction::triggered, this, [this, id = item.id] { sendCommand(id); });
            continue;
        }
        QMenu* popup = bar->addMenu(text);
        const QChar mnemonic = mnemonicOf(text);
        if (!mnemonic.isNull()) mnemonics_.append(mnemonic);
        watchMenu(popup);
        addItems(popup, item.items);
    }
}

void FrameWidget::addItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator()) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            QMenu* popup = menu->addMenu(QString::fromStdString(item.text));
            watchMenu(popup);
            addItems(popup, item.items);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            connect(action, &QAction::triggered, this, [this, id = item.id] { sendCommand(id); });
        }
    }
}

void FrameWidget::watchMenu(QMenu* menu) {
    // Show every separator the resource has, a leading one too. The style
    // draws a separator's line at the very edge of its small box, so a
    // leading one vanishes under the popup's border; a rule of their own
    // gives separators a margin and the classic menu separator's height.
    menu->setSeparatorsCollapsible(false);
    menu->setStyleSheet(QStringLiteral("QMenu::separator { height: 1px; background: palette(mid); margin: 4px 2px; }"));
    menuLoop_->watch(menu);
}

void FrameWidget::sendCommand(UINT id) {
    // Posted, so the command runs after the menu has closed (a command may
    // open a modal dialog).
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (wnd_) DeliverMessage(MakeMessage(wnd_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0)));
        },
        Qt::QueuedConnection);
}

CWnd* FrameWidget::keyTarget() const {
    if (const auto* view = dynamic_cast<const ViewWidget*>(view_.data()); view && view->wnd()) return view->wnd();
    return wnd_;
}

bool FrameWidget::isMenuMnemonic(UINT virtualKey) const {
    return virtualKey < 0x80 && mnemonics_.contains(QChar(static_cast<char16_t>(virtualKey)));
}

void FrameWidget::openFirstMenu() {
    if (QAction* first = menuBar()->actions().value(0)) menuBar()->setActiveAction(first);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    if (!wnd_) {
        event->accept();
        return;
    }
    // The framework decides: its WM_CLOSE handling destroys the window.
    event->ignore();
    DeliverMessage(MakeMessage(wnd_, WM_CLOSE));
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const int menuHeight = menuWidget() && menuWidget()->isVisible() ? menuWidget()->height() : 0;
    resized(width(), std::max(0, height() - menuHeight));
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    // Only the window system exposes a window; the program's own updates
    // come as paint requests. Qt would show an exposed part from its copy of
    // the window, so the view is told to erase and repaint it instead.
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        if (auto* view = dynamic_cast<ViewWidget*>(view_.data())) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
            QT_WARNING_POP
            view->windowExposed(exposed.translated(-view->mapTo(this, QPoint(0, 0))));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool FrameWidget::event(QEvent* event) {
    if (event->type() == QEvent::Show && !watchingExposes_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposes_ = true;
    }
    // An update request paints the changed widgets and puts them on the screen.
    FrameStats& stats = FrameStats::instance();
    if (event->type() == QEvent::UpdateRequest && stats.enabled()) {
        const auto start = FrameStats::Clock::now();
        const bool handled = QMainWindow::event(event);
        stats.screenUpdateDone(FrameStats::Clock::now() - start);
        return handled;
    }
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && wnd_) DeliverMessage(MakeMessage(wnd_, WM_SETFOCUS));
    return handled;
}
