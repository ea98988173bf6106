#pragma once
// An animation that draws itself, step by step, into a surface of its own, for
// a host that shows it in a window the program did not make (a screensaver's
// window, the root window). The source decides what to draw and where its
// pixels go in the window; the host only keeps time, watches the window and
// copies the changed pixels there.
#include "gdi/PixelBuffer.h"
#include "gdi/PixelView.h"

#include <chrono>
#include <string>

class FrameSource {
public:
    // Where the source's pixels go in the window: source pixel (x, y) covers
    // the zoom x zoom block at (offsetX + x * zoom, offsetY + y * zoom).
    // Window pixels that no source pixel covers are black.
    struct Placement {
        int zoom = 1;
        int offsetX = 0;
        int offsetY = 0;
        bool operator==(const Placement&) const = default;
    };

    virtual ~FrameSource() = default;

    // The window is now `width` x `height` pixels (both at least 1): fits the
    // picture to it and says where it goes. The next step draws anew.
    virtual Placement fitTo(int width, int height) = 0;
    // Moves the picture on to `elapsed` since the start (one step each call)
    // and draws it; returns the part of surface() that changed.
    virtual PixelRect step(std::chrono::steady_clock::duration elapsed) = 0;
    virtual PixelBuffer& surface() = 0;
    // How long one step should take; a late step is not made up for.
    virtual std::chrono::steady_clock::duration period() const = 0;
    // A few words on what is shown, for frame statistics ("dim=14").
    virtual std::string describe() const = 0;
};
