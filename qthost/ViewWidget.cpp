#include "ViewWidget.h"

#include "KeyInput.h"

#include "core/HostInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

ViewWidget::ViewWidget(CWnd& wnd, Badge<Host> badge, QWidget* parent) : QWidget(parent), HostedWidget(wnd, badge) {
    // Every pixel comes from the surface: no erase before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void ViewWidget::presentRect(const PixelRect& changed) {
    QRegion region(QRect(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top));
    // What a WM_PAINT draws inside the area being painted shows in that same paint.
    if (painting_) region -= paintRegion_;
    if (!region.isEmpty()) update(region);
}

void ViewWidget::schedulePaint() { update(); }

void ViewWidget::windowExposed(const QRegion& region) {
    const QRegion part = region & rect();
    if (!wnd_ || part.isEmpty()) return;
    PixelBuffer& surface = wnd_->surface();
    for (const QRect& r : part)
        surface.erase(PixelRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, kWindowBackground);
    wnd_->Invalidate();
    repaint(part);
}

namespace {

// Whether the top byte of the pixels painted into `widget` reaches the
// screen as alpha. An X11 window without an alpha channel takes only the
// colour bytes, whatever format Qt paints in; anywhere else (Wayland, where
// the buffer is always ARGB) it is taken to count.
bool targetUsesAlpha(const QWidget& widget) {
    const QWindow* window = widget.window()->windowHandle();
    return QGuiApplication::platformName() != QLatin1String("xcb") || !window || window->format().hasAlpha();
}

}  // namespace

void ViewWidget::paintEvent(QPaintEvent* event) {
    if (wnd_ && wnd_->paintPending()) {
        painting_ = true;
        paintRegion_ = event->region();
        DeliverMessage(MakeMessage(wnd_, WM_PAINT));
        painting_ = false;
    }
    QPainter painter(this);
    const QColor background = QColor::fromRgb(kWindowBackground);
    QRect surfaceRect;
    QImage image;
    if (wnd_ && wnd_->surface().width() > 0 && wnd_->surface().height() > 0) {
        const PixelBuffer& surface = wnd_->surface();
        surfaceRect = QRect(0, 0, surface.width(), surface.height());
        image = QImage(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
                       static_cast<qsizetype>(surface.width()) * 4, QImage::Format_RGB32);
    }
    const bool alpha = targetUsesAlpha(*this);
    for (const QRect& rect : event->region()) {
        const QRect inside = rect & surfaceRect;
        if (!inside.isEmpty()) {
            painter.drawImage(inside.topLeft(), image, inside);
            // The surface leaves each pixel's top byte 0. Where the window has
            // an alpha channel (Wayland), those pixels would be transparent:
            // filling behind them with opaque black makes them opaque and
            // keeps their colours. A window without one (X11) needs no
            // second pass over the pixels.
            if (alpha) {
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
                painter.fillRect(inside, Qt::black);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
        }
        for (const QRect& outside : QRegion(rect) - QRegion(surfaceRect))
            painter.fillRect(outside, background);
    }
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resized(width(), height());
}

void ViewWidget::sendMouse(UINT message, const QMouseEvent& event) {
    if (!wnd_) return;
    UINT keys = 0;
    if (event.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
    if (event.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
    const QPoint p = event.position().toPoint();
    DeliverMessage(
        MakeMessage(wnd_, message, keys, PointParam({p.x(), p.y()}), KeyInput::modifierFlags(event.modifiers())));
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) sendMouse(WM_LBUTTONDOWN, *event);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) sendMouse(WM_LBUTTONUP, *event);
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) sendMouse(WM_LBUTTONDBLCLK, *event);
}

void ViewWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (wnd_) DeliverMessage(MakeMessage(wnd_, WM_SETFOCUS));
}
