/*
 * Gathers X protocol errors through Xlib's process-wide handler, which finds its object by g_trap;
 * sync forces outstanding errors in before handing the list over and emptying it.
 */
#include "XErrorTrap.h"

#include "gdi/Check.h"

namespace {
// Xlib calls its error handler without a context pointer.
XErrorTrap* g_trap = nullptr;
}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    VEXA_CHECK(g_trap == nullptr);
    g_trap = this;
    previous_ = XSetErrorHandler(&XErrorTrap::onError);
}

XErrorTrap::~XErrorTrap() {
    XSetErrorHandler(previous_);
    g_trap = nullptr;
}

int XErrorTrap::onError(Display*, XErrorEvent* event) {
    if (g_trap) g_trap->errors_.push_back(Error{event->error_code, event->request_code, event->resourceid});
    return 0;
}

std::vector<XErrorTrap::Error> XErrorTrap::sync() {
    // False keeps the events already queued; True would throw them away.
    XSync(display_, False);
    std::vector<Error> errors;
    errors.swap(errors_);
    return errors;
}

std::string XErrorTrap::describe(const Error& error) const {
    char text[160] = {};
    XGetErrorText(display_, error.code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(error.request) + ")";
}
