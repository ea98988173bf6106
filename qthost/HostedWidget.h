#pragma once
// The link from a Qt widget back to the framework window it shows; cut when
// the framework destroys the window, after which the widget sends nothing.
#include "core/CWnd.h"

class HostedWidget {
public:
    explicit HostedWidget(CWnd& wnd) : wnd_(&wnd) {}
    virtual ~HostedWidget() = default;
    HostedWidget(const HostedWidget&) = delete;
    HostedWidget& operator=(const HostedWidget&) = delete;

    // The framework window, or nullptr once detached.
    CWnd* wnd() const { return wnd_; }
    void detach() { wnd_ = nullptr; }

protected:
    CWnd* wnd_;
};
