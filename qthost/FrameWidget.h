#pragma once
// A top-level frame window: title, icon, the menu bar built from the menu
// resource, the view and the status bar; turns menu use and close requests
// into the framework's messages. Its keys go through KeyInput.
#include "HostedWidget.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class MenuLoop;
class QMenu;
struct MenuItem;
struct WindowCreateInfo;

class FrameWidget : public QMainWindow, public HostedWidget {
public:
    FrameWidget(CWnd& wnd, Badge<Host> badge, const WindowCreateInfo& info);

    // The view widget placed in the client area above the status bar, inside
    // a sunken edge.
    void setView(QWidget* view);

    // Where this window's keys go: the view, or the frame when there is none.
    CWnd* keyTarget() const;
    // Whether `virtualKey` is the mnemonic letter of one of the menu bar's
    // popups (Qt keeps Alt+letter for the menu and its keyboard navigation).
    bool isMenuMnemonic(UINT virtualKey) const;
    // Opens the menu bar's first menu (F10).
    void openFirstMenu();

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

    QPointer<QWidget> view_;
    MenuLoop* menuLoop_ = nullptr;  // a child of the menu bar
    bool watchingExposes_ = false;
    QString mnemonics_;  // upper-case mnemonic letters of the menu bar's popups
};
