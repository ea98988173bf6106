#include "KeyRouter.h"

#include "FrameWidget.h"

#include <QKeyEvent>
#include <QWidget>

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    // Key events reach the QWindow first and then the focus widget; only the
    // widget delivery is routed, once. Popups (open menus) and dialogs are
    // windows of their own and keep their keys.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    auto* frame = dynamic_cast<FrameWidget*>(widget->window());
    return frame && frame->routeKeyEvent(watched, static_cast<QKeyEvent*>(event));
}
