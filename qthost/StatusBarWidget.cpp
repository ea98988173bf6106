#include "StatusBarWidget.h"

#include <QLabel>
#include <QResizeEvent>

StatusBarWidget::StatusBarWidget(CWnd& wnd, Badge<Host> badge, QWidget* parent)
    : QStatusBar(parent), HostedWidget(wnd, badge) {
    setSizeGripEnabled(true);
}

QLabel* StatusBarWidget::pane(int index) {
    while (static_cast<int>(panes_.size()) <= index) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (panes_.empty()) {
            addWidget(label, 1);
        } else {
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Room for a short indicator ("CAP", "SCRL") while its key is off.
            label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 5 + 12);
            addPermanentWidget(label);
        }
        panes_.push_back(label);
    }
    return panes_[static_cast<std::size_t>(index)];
}

void StatusBarWidget::setPaneText(int index, const QString& text) {
    if (index < 0) return;
    QLabel* label = pane(index);
    // Indicator panes keep the width of the longest text they showed, so
    // that switching a lock key on and off does not move the other panes.
    if (index > 0)
        label->setMinimumWidth(std::max(label->minimumWidth(), label->fontMetrics().horizontalAdvance(text) + 12));
    label->setText(text);
}

QString StatusBarWidget::paneText(int index) const {
    if (index < 0 || index >= static_cast<int>(panes_.size())) return {};
    return panes_[static_cast<std::size_t>(index)]->text();
}

void StatusBarWidget::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    resized(width(), height());
}
