/*
 * Starts an Xvfb server of its own and drives it over one Xlib connection: it lists and reads
 * windows, makes and changes them, and injects key and pointer input. The constructor learns the
 * display number from a pipe and then connects. Apart from the destructor and waitFor, the methods
 * use display_ without checking it, so they need a session that has started. Those that change
 * windows or send input end with XSync, so the server has handled the requests when they return.
 */
#include "XSession.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {
// Windows come and go (a menu closing) between listing and reading them; a
// request about a window that has gone is not an error for these tests.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

XSession::XSession(const std::string& screen) {
    // The handler applies to the whole process. Xlib's default one would print the error and exit,
    // ending the test program.
    XSetErrorHandler(IgnoreErrors);
    int fds[2];
    if (pipe(fds) != 0) return;
    // The child inherits the pipe's write end under the same number, so it can be handed over as
    // text.
    const std::string fd = std::to_string(fds[1]);
    // With -noreset the server keeps its state when its last client disconnects.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen",   "0",   screen.c_str(),
                          "-dpi", "96",         "-noreset", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy must be closed too: if Xvfb dies, read then sees the end of the pipe
    // instead of waiting for the full timeout.
    close(fds[1]);
    if (rc != 0) {
        server_ = -1;
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // The number ends with a newline, so "99\n" leads to the name ":99". The ten seconds apply to
    // each wait for a byte, not to the whole number.
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // server_ is still set here, so the destructor ends the server even though no display was
    // opened.
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
}

XSession::~XSession() {
    // The connection has to close while the server lives; Xlib treats a lost connection as fatal
    // and exits the process.
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

void XSession::sync() { XSync(display_, False); }

std::vector<Window> XSession::windowsOf(pid_t pid) {
    std::vector<Window> found;
    // True asks only for an existing atom. None means no client has ever named this property, so
    // no window can carry it.
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pidAtom == None) return found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Windows that are unmapped, or have gone since the listing, are skipped.
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        // Xlib hands over 32-bit property items as longs, even where a long has 64 bits, hence the
        // cast to unsigned long.
        if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data)
                == Success
            && data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found.push_back(children[i]);
        // Data may have been returned even when the pid did not match, so it is freed on both
        // paths.
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

std::string XSession::windowTitle(Window w) {
    XTextProperty property;
    std::string title;
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", True);
    // The _NET_WM_NAME title comes first, and the older WM_NAME serves when it is absent. The
    // bytes are copied as they are, without conversion.
    if (netName != None && XGetTextProperty(display_, w, &property, netName) && property.value) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    } else if (XGetWMName(display_, w, &property) && property.value) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

std::vector<std::string> XSession::iconSizes(Window w) {
    std::vector<std::string> sizes;
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", True);
    if (icon == None) return sizes;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1 << 20 reads up to 4 MiB of icon data.
    if (XGetWindowProperty(display_, w, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return sizes;
    // Format-32 items arrive as longs: width, height, then width * height pixels, per picture.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // Both size items must lie within count before they are read. A 16x16 picture takes 2 + 256
    // items, so the one after it starts 258 further on.
    for (unsigned long i = 0; format == 32 && i + 2 <= count;) {
        const unsigned long width = items[i], height = items[i + 1];
        sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        i += 2 + width * height;
    }
    XFree(data);
    return sizes;
}

WindowImage XSession::grab(Window w) {
    WindowImage image;
    XWindowAttributes attributes;
    // A window that has gone gives an empty 0 × 0 image.
    if (!XGetWindowAttributes(display_, w, &attributes)) return image;
    XImage* x = XGetImage(display_, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        uint32_t* row = &image.pixels[static_cast<size_t>(y) * image.width];
        // Rows in this common layout are read directly, which is much faster than a call per
        // pixel. They start bytes_per_line apart, as a row may end in padding. The mask clears the
        // top byte, which holds no colour.
        if (x->bits_per_pixel == 32 && x->byte_order == LSBFirst) {
            const auto* src = reinterpret_cast<const uint32_t*>(x->data + static_cast<size_t>(y) * x->bytes_per_line);
            for (int xx = 0; xx < image.width; ++xx)
                row[xx] = src[xx] & 0x00FFFFFF;
        } else {
            // Other layouts go through XGetPixel, and the values stay in the screen's own format:
            // on a 16-bit 5-6-5 screen, green 49 of 63 reads as 49 << 5, or 0x620.
            for (int xx = 0; xx < image.width; ++xx)
                row[xx] = static_cast<uint32_t>(XGetPixel(x, xx, y)) & 0x00FFFFFF;
        }
    }
    XDestroyImage(x);
    return image;
}

bool XSession::focus(Window w) {
    XRaiseWindow(display_, w);
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
    return true;
}

void XSession::unfocus() {
    // With the focus on None, the server discards key events until a focus is set again.
    XSetInputFocus(display_, None, RevertToNone, CurrentTime);
    XSync(display_, False);
}

void XSession::key(unsigned long keysym, std::vector<unsigned long> modifiers) {
    // Modifiers go down in the order given and come up in reverse, around the key itself.
    for (unsigned long m : modifiers)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), True, CurrentTime);
    // A keycode names only the physical key, so a symbol that needs Shift must have Shift among
    // the modifiers.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    XSync(display_, False);
}

// The key stays down on the server until release is called with the same keysym.
void XSession::hold(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    XSync(display_, False);
}

void XSession::release(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
    XSync(display_, False);
}

void XSession::pointTo(Window w, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    // Fake motion takes root coordinates. For a borderless window at (200, 150), the point (10,
    // 20) becomes (210, 170).
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void XSession::click(Window w, int x, int y, bool doubleClick) {
    // Button events go to whatever lies under the pointer, so the pointer must move first, and a
    // window covering w there gets the click instead.
    pointTo(w, x, y);
    for (int i = 0; i < (doubleClick ? 2 : 1); ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
}

Window XSession::cover(Window w, int x, int y, int width, int height) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    const int screen = DefaultScreen(display_);
    const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), rootX, rootY, width, height, 0,
                                             BlackPixel(display_, screen), WhitePixel(display_, screen));
    XSetWindowAttributes attributes;
    // This has to be set before the window is mapped, so that a window manager leaves its place
    // and stacking alone.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, cover, CWOverrideRedirect, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void XSession::uncover(Window cover) {
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

Window XSession::root() { return DefaultRootWindow(display_); }

std::vector<Window> XSession::topLevelWindows() {
    std::vector<Window> found;
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    // Unlike windowsOf, this also counts unmapped windows. The server lists them from bottom to
    // top.
    if (XQueryTree(display_, root(), &rootReturn, &parent, &children, &count)) found.assign(children, children + count);
    if (children) XFree(children);
    return found;
}

Window XSession::createWindow(int x, int y, int width, int height) {
    const int screen = DefaultScreen(display_);
    // The black background is painted by the server itself, so the window is black before any
    // client draws in it.
    const Window w =
        XCreateSimpleWindow(display_, root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            BlackPixel(display_, screen), BlackPixel(display_, screen));
    XMapRaised(display_, w);
    XSync(display_, False);
    return w;
}

void XSession::resizeWindow(Window w, int width, int height) {
    XResizeWindow(display_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void XSession::destroyWindow(Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
}

bool XSession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The condition comes before the clock, so it is tested at least once even with a zero
        // timeout, and once more after the last sleep. A slow condition can run past the deadline.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
