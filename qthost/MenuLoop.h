#pragma once
// A frame's menu loop, as the window system runs it: it runs while one of the
// frame's popup menus is open, and only then do highlighted items reach the
// frame as WM_MENUSELECT. When the last popup closes, whichever way that
// comes about (a choice, Escape, a click elsewhere, the window losing the
// keyboard), the frame is told the menu closed: WM_MENUSELECT with
// MF_MENUCLOSED, then WM_EXITMENULOOP. A pointer that only passes over the
// menu bar highlights a title but opens nothing, so it sends nothing.
#include "core/WinConstants.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class MenuLoop : public QObject {
public:
    // `send` delivers one message (WM_MENUSELECT, WM_EXITMENULOOP) to the frame.
    using Sender = std::function<void(UINT message, WPARAM wParam)>;

    MenuLoop(QMenuBar& bar, Sender send);

    // Follows `menu`, a popup of the bar or of one of its popups.
    void watch(QMenu* menu);
    bool running() const { return running_; }

private:
    void highlighted(QAction* action);
    void menuShown();
    // Ends the loop when no popup is open any more.
    void menuHidden();

    QMenuBar& bar_;
    Sender send_;
    std::vector<QPointer<QMenu>> menus_;
    bool running_ = false;
};
