#pragma once
// A top-level frame window: title, icon, the menu bar built from the menu
// resource, the view and the status bar; turns menu use, close requests and
// keys into the framework's messages.
#include "HostedWidget.h"
#include "KeyRepeatMerger.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class KeyTranslator;
class MenuLoop;
class QKeyEvent;
class QMenu;
struct MenuItem;
struct WindowCreateInfo;

class FrameWidget : public QMainWindow, public HostedWidget {
public:
    FrameWidget(CWnd& wnd, Badge<Host> badge, const WindowCreateInfo& info, const KeyTranslator& keys);

    // The view widget placed in the client area above the status bar, inside
    // a sunken edge.
    void setView(QWidget* view);

    // Routes a key event received by `receiver` (any widget of this window):
    // a key the framework knows goes to the view (the frame when there is
    // none) as a key message; true when the event was taken. Qt keeps the
    // menu bar's mnemonics (Alt+letter) and its keyboard navigation.
    bool routeKeyEvent(QObject* receiver, QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(const std::vector<MenuItem>& menu);
    void addItems(QMenu* menu, const std::vector<MenuItem>& items);
    void watchMenu(QMenu* menu);
    void sendCommand(UINT id);
    CWnd* keyTarget() const;
    bool isMenuMnemonic(const QKeyEvent& event, UINT virtualKey) const;

    const KeyTranslator& keys_;
    KeyRepeatMerger repeats_;
    QPointer<QWidget> view_;
    MenuLoop* menuLoop_ = nullptr;  // a child of the menu bar
    bool watchingExposes_ = false;
    QString mnemonics_;  // upper-case mnemonic letters of the menu bar's popups
};
