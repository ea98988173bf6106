/*
 * Builds a modal dialog from a template and passes what the user does on to the framework, which
 * decides when the dialog ends. The constructor derives base units from the dialog's font first,
 * because the size of the dialog and of its controls is converted with them. Button clicks and
 * Escape go out as WM_COMMAND and the close box as WM_CLOSE; none of them closes the widget
 * directly. Only end() does that, and once it has set `ended_` no further message is delivered.
 */
#include "DialogWidget.h"

#include "core/CDialog.h"
#include "core/HostInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

constexpr int kFrameWidth = 1;

// The product is taken in double, so it cannot overflow an int, and halves round away from zero: 7
// units at base 6 and divisor 4 are 10.5, giving 11.
int scale(int value, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}

// A static text shows "&x" as an underlined x and "&&" as "&"; a label here
// has no buddy to focus, so the marks are simply dropped.
QString withoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps the character after it, so `&Save && Exit` becomes `Save &
        // Exit`. A lone `&` at the very end stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out.append(text[i]);
    }
    return out;
}

}  // namespace

DialogWidget::BaseUnits DialogWidget::baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages 52 letters with rounding, in integers: a total of 338 gives 13 per pair, then (13 +
    // 1) / 2 = 7 for an average of 6.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogWidget::toPixels(const CRect& r, BaseUnits units) {
    // Converting edges instead of sizes keeps controls that touch in the template touching in
    // pixels. With a base of 7, edges 2 and 4 become 4 and 7, a width of 3, though 2 units alone
    // would round to 4.
    const int left = scale(r.left, units.x, 4);
    const int top = scale(r.top, units.y, 8);
    const int right = scale(r.right, units.x, 4);
    const int bottom = scale(r.bottom, units.y, 8);
    return {left, top, right - left, bottom - top};
}

DialogWidget::DialogWidget(CDialog& dialog, Badge<Host> badge, const DialogTemplate& t, QWidget* owner)
    : QDialog(owner), HostedWidget(dialog, badge), client_(new QWidget(this)) {
    // Without a caption the template asks for a bare window: no title bar,
    // only a thin frame drawn by the dialog itself.
    framed_ = t.caption.empty() && (t.style & WS_CAPTION) == 0;
    if (framed_) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setWindowTitle(QString::fromStdString(t.caption));
    }
    setModal(true);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(t.pointSize > 0 ? t.pointSize : 8);
    setFont(font);
    units_ = baseUnits(font);

    const int border = framed_ ? kFrameWidth : 0;
    const QRect area = toPixels(CRect{0, 0, t.rect.Width(), t.rect.Height()}, units_);
    client_->setGeometry(border, border, area.width(), area.height());
    // The border is added outside the client area, so control positions are the same with and
    // without the frame.
    setFixedSize(area.width() + 2 * border, area.height() + 2 * border);

    QPushButton* firstDefault = nullptr;
    for (const DialogControl& c : t.controls) {
        const QString text = QString::fromStdString(c.text);
        QWidget* widget = nullptr;
        if (c.kind == DialogControl::Kind::Static) {
            auto* label = new QLabel(c.noPrefix ? text : withoutMnemonics(text), client_);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            widget = label;
        } else {
            auto* button = new QPushButton(text, client_);
            button->setAutoDefault(true);
            button->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            if (c.kind == DialogControl::Kind::DefPushButton) {
                button->setDefault(true);
                // Several buttons may be marked as default; the first one gets the focus.
                if (!firstDefault) firstDefault = button;
            }
            // The id is copied into the lambda, since `c` is gone by the time the button is
            // clicked.
            connect(button, &QPushButton::clicked, this, [this, id = c.id] { sendCommand(id); });
            widget = button;
        }
        widget->setGeometry(toPixels(c.rect, units_));
        // Negative ids cannot be looked up, and of controls sharing an id control() finds the
        // first.
        if (c.id >= 0 && !controls_.count(c.id)) controls_[c.id] = widget;
    }
    if (firstDefault) firstDefault->setFocus(Qt::OtherFocusReason);
}

QWidget* DialogWidget::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void DialogWidget::sendCommand(int id) {
    if (!wnd_ || ended_) return;
    DeliverMessage(MakeMessage(wnd_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(BN_CLICKED))));
}

void DialogWidget::end(int result) {
    // Set before done(), so anything triggered while the dialog closes sends no more commands. If
    // the dialog is not visible yet, only the flag and the result are stored, and the caller has
    // to look at ended().
    ended_ = true;
    setResult(result);
    if (isVisible()) done(result);
}

void DialogWidget::centreOver(const QWidget* owner) {
    QRect around;
    if (owner && owner->isVisible()) {
        around = owner->frameGeometry();
    } else if (const QScreen* screen = QApplication::primaryScreen()) {
        around = screen->availableGeometry();
    }
    if (around.isValid()) move(around.center() - QPoint(width() / 2, height() / 2));
}

// QDialog::reject() is deliberately not called, as it would close the dialog before the framework
// has answered.
void DialogWidget::reject() {
    // Escape: the framework decides whether (and with which result) to end.
    sendCommand(IDCANCEL);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open until the framework calls end().
    event->ignore();
    if (wnd_ && !ended_) DeliverMessage(MakeMessage(wnd_, WM_CLOSE));
}

void DialogWidget::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!framed_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
