#pragma once
// The link from a Qt widget back to the framework window it shows; cut when
// the framework destroys the window, after which the widget sends nothing.
// The widget holds the host's passkey for the window's host-side members.
#include "core/CWnd.h"

class HostedWidget {
public:
    HostedWidget(CWnd& wnd, Badge<Host> badge) : wnd_(&wnd), badge_(badge) {}
    virtual ~HostedWidget() = default;
    HostedWidget(const HostedWidget&) = delete;
    HostedWidget& operator=(const HostedWidget&) = delete;

    // The framework window, or nullptr once detached.
    CWnd* wnd() const { return wnd_; }
    void detach() { wnd_ = nullptr; }

protected:
    // Tells the window its client area is now width x height.
    void resized(int width, int height) {
        if (wnd_) wnd_->hostResized(badge_, width, height);
    }

    CWnd* wnd_;

private:
    Badge<Host> badge_;
};
