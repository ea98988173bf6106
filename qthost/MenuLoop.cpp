#include "MenuLoop.h"

#include "core/MessageMap.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

MenuLoop::MenuLoop(QMenuBar& bar, Sender send) : QObject(&bar), bar_(bar), send_(std::move(send)) {
    connect(&bar_, &QMenuBar::hovered, this, [this](QAction* action) { highlighted(action); });
}

void MenuLoop::watch(QMenu* menu) {
    menus_.emplace_back(menu);
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { highlighted(action); });
    connect(menu, &QMenu::aboutToShow, this, [this] { menuShown(); });
    connect(menu, &QMenu::aboutToHide, this, [this] { menuHidden(); });
}

void MenuLoop::highlighted(QAction* action) {
    if (!running_ || !action) return;
    const WPARAM item = action->menu() ? MAKEWPARAM(0, static_cast<WORD>(MF_POPUP))
                                       : MAKEWPARAM(static_cast<WORD>(action->data().toUInt()), 0);
    send_(WM_MENUSELECT, item);
}

void MenuLoop::menuShown() {
    if (running_) return;
    running_ = true;
    // The bar highlighted the popup's title just before the popup opened,
    // while no loop ran yet.
    highlighted(bar_.activeAction());
}

void MenuLoop::menuHidden() {
    // A popup also hides when the user moves on to the next title of the
    // bar, whose popup opens right after: look once that has happened.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool open = std::any_of(menus_.begin(), menus_.end(),
                                          [](const QPointer<QMenu>& menu) { return menu && menu->isVisible(); });
            if (!running_ || open) return;
            running_ = false;
            send_(WM_MENUSELECT, MAKEWPARAM(0, static_cast<WORD>(MF_MENUCLOSED)));
            send_(WM_EXITMENULOOP, 0);
        },
        Qt::QueuedConnection);
}
