#pragma once
// Shows a framework window's surface (the view in the frame's client area)
// and turns mouse input on it into messages.
#include "HostedWidget.h"

#include <QRegion>
#include <QWidget>

class ViewWidget : public QWidget, public HostedWidget {
public:
    ViewWidget(CWnd& wnd, Badge<Host> badge, QWidget* parent);

    // Shows the surface pixels of `changed` (only that part is redrawn).
    void presentRect(const PixelRect& changed);
    // Asks for one WM_PAINT, sent from the next paint of the widget.
    void schedulePaint();
    // The window system uncovered `region` (in the view's coordinates): that
    // part of the surface is erased to the window background and the view
    // repaints at once, as on a window system that keeps no copy of a
    // covered window.
    void windowExposed(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void sendMouse(UINT message, const QMouseEvent& event);

    bool painting_ = false;
    QRegion paintRegion_;
};
