#pragma once
// The frame's status bar: a stretching message pane followed by indicator panes.
#include "HostedWidget.h"

#include <QStatusBar>

#include <vector>

class QLabel;

class StatusBarWidget : public QStatusBar, public HostedWidget {
public:
    StatusBarWidget(CWnd& wnd, Badge<Host> badge, QWidget* parent);

    // Shows `text` in pane `pane` (0: the message pane), creating the panes up
    // to it; negative panes are ignored.
    void setPaneText(int pane, const QString& text);
    // The pane's text; empty for a pane that does not exist.
    QString paneText(int pane) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* pane(int index);

    std::vector<QLabel*> panes_;
};
