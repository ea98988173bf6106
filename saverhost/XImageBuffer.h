#pragma once
// A window-sized picture on its way to the X server: xRGB pixels to draw
// into, converted to the window's pixel layout where that differs, and sent
// part by part. The pixels live in memory shared with the server (MIT-SHM)
// when the server offers it and can attach ours, otherwise in our own memory,
// sent with XPutImage.
#include "PixelFormat.h"
#include "XErrorTrap.h"
#include "core/Outcome.h"
#include "gdi/PixelView.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

class XImageBuffer {
public:
    // Puts an all-black picture of width x height in the pixel layout of
    // `window` in `picture`; fails, leaving `picture` empty, when the window
    // is not there or its layout is not one PixelFormat can write.
    static Outcome create(Display* display, Window window, int width, int height, XErrorTrap& errors,
                          std::unique_ptr<XImageBuffer>& picture);
    ~XImageBuffer();
    XImageBuffer(const XImageBuffer&) = delete;
    XImageBuffer& operator=(const XImageBuffer&) = delete;

    // The picture's pixels, 0x00RRGGBB, to draw into.
    PixelView pixels();
    // Sends `part` of the picture to the same place in `drawable`. The
    // pixels may be changed again once the server has answered (XSync).
    void put(Drawable drawable, GC gc, PixelRect part);
    bool shared() const { return shared_; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }

private:
    XImageBuffer(Display* display, XImage* image, const PixelFormat& format);
    bool attachShared(Visual* visual, int depth, int width, int height, XErrorTrap& errors);

    Display* display_;
    XImage* image_ = nullptr;
    PixelFormat format_;
    bool shared_ = false;
    XShmSegmentInfo segment_{};
    std::vector<char> ownData_;   // the image's bytes when not shared
    std::vector<uint32_t> xrgb_;  // the pixels, when the layout is not xRGB itself
};
