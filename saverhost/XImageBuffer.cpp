/*
 * Keeps a window-sized XImage and gets its pixels to the X server. create tries shared memory
 * through attachShared, falls back to an image over ownData_, and then works out the pixel format
 * from the image it got. Drawing goes through pixels, straight into the image when its layout is
 * already xRGB and otherwise into xrgb_, which put converts for the part being sent. After a put
 * the caller has to sync before drawing again, because the server may still be reading shared
 * pixels.
 */
#include "XImageBuffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

bool nativeLsbFirst() { return std::endian::native == std::endian::little; }

}  // namespace

XImageBuffer::XImageBuffer(Display* display, XImage* image, const PixelFormat& format)
    : display_(display), image_(image), format_(format) {}

Outcome XImageBuffer::create(Display* display, Window window, int width, int height, XErrorTrap& errors,
                             std::unique_ptr<XImageBuffer>& picture) {
    picture.reset();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return Outcome::failed("the window is gone");
    Visual* visual = attributes.visual;
    const int depth = attributes.depth;
    // Try shared memory first; without it the same image lives in our memory.
    auto buffer = std::unique_ptr<XImageBuffer>(new XImageBuffer(display, nullptr, PixelFormat(0, 0, 0, 0, 0, true)));
    if (!buffer->attachShared(visual, depth, width, height, errors)) {
        // Made without data, and with 0 for the line length so that Xlib works it out; ownData_
        // can be sized only once bytes_per_line is known.
        XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (!image) return Outcome::failed("cannot make a picture for a window of depth " + std::to_string(depth));
        // Our pixels are in our byte order; Xlib reorders them for a server
        // that wants the other one.
        image->byte_order = nativeLsbFirst() ? LSBFirst : MSBFirst;
        buffer->image_ = image;
        buffer->ownData_.assign(static_cast<std::size_t>(image->bytes_per_line) * height, 0);
        image->data = buffer->ownData_.data();
    }
    XImage* image = buffer->image_;
    // Read from the finished image, since the depth alone does not give the size of a pixel: depth
    // 24 is commonly stored in 32 bits.
    buffer->format_ = PixelFormat(visual->red_mask, visual->green_mask, visual->blue_mask, depth, image->bits_per_pixel,
                                  image->byte_order == LSBFirst);
    if (!buffer->format_.supported()) {
        return Outcome::failed("cannot draw in a window of depth " + std::to_string(depth) + " with "
                               + std::to_string(image->bits_per_pixel) + " bits per pixel");
    }
    if (!buffer->format_.isXrgb32()) buffer->xrgb_.assign(static_cast<std::size_t>(width) * height, 0);
    std::memset(image->data, 0, static_cast<std::size_t>(image->bytes_per_line) * height);
    picture = std::move(buffer);
    return Outcome::ok();
}

bool XImageBuffer::attachShared(Visual* visual, int depth, int width, int height, XErrorTrap& errors) {
    if (!XShmQueryExtension(display_)) return false;
    XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    // shmat reports failure as -1, not as a null pointer.
    bool attached = segment_.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        // Clears out earlier errors, so that whatever the next sync returns can be blamed on the
        // attach.
        errors.sync();
        XShmAttach(display_, &segment_);
        // A server on another machine cannot attach our memory: it says so
        // with an error, and the picture goes by XPutImage instead.
        attached = errors.sync().empty();
        if (!attached) shmdt(segment_.shmaddr);
    }
    // Once both sides hold the segment it can be marked for removal: it goes
    // away when the last of them lets go, even if we are killed.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    // The image has no data yet, so this frees just its structure. Clearing segment_ leaves the
    // buffer as it was for the XCreateImage fallback.
    if (!attached) {
        XDestroyImage(image);
        segment_ = {};
        return false;
    }
    image->data = segment_.shmaddr;
    image_ = image;
    shared_ = true;
    return true;
}

XImageBuffer::~XImageBuffer() {
    // There is no image when create failed before making one.
    if (!image_) return;
    if (shared_) {
        // The sync makes sure the server has dealt with the pending puts and the detach before our
        // own mapping goes.
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        shmdt(segment_.shmaddr);
    }
    // The bytes are ours to free (the vector or the segment), not Xlib's.
    image_->data = nullptr;
    XDestroyImage(image_);
}

// The view's stride is in pixels, hence the division by 4: a line of 400 bytes is 100 pixels. The
// view points into this buffer and must not be used after it is destroyed.
PixelView XImageBuffer::pixels() {
    if (format_.isXrgb32())
        return {reinterpret_cast<uint32_t*>(image_->data), image_->width, image_->height, image_->bytes_per_line / 4};
    return {xrgb_.data(), image_->width, image_->height, image_->width};
}

void XImageBuffer::put(Drawable drawable, GC gc, PixelRect part) {
    part.intersect({0, 0, image_->width, image_->height});
    if (part.empty()) return;
    if (!format_.isXrgb32()) {
        // The target is found in bytes: with 2 bytes per pixel and lines of 200 bytes, a part
        // starting at x 10, y 2 is written from byte 2 * 200 + 10 * 2 = 420.
        const int bytes = format_.bytesPerPixel();
        for (int y = part.top; y < part.bottom; ++y)
            format_.convertRow(&xrgb_[static_cast<std::size_t>(y) * image_->width + part.left], part.right - part.left,
                               reinterpret_cast<unsigned char*>(image_->data)
                                   + static_cast<std::size_t>(y) * image_->bytes_per_line
                                   + static_cast<std::size_t>(part.left) * bytes);
    }
    const auto w = static_cast<unsigned>(part.right - part.left);
    const auto h = static_cast<unsigned>(part.bottom - part.top);
    if (shared_) {
        // False asks for no completion event; the caller's XSync tells when the server has
        // finished reading.
        XShmPutImage(display_, drawable, gc, image_, part.left, part.top, part.left, part.top, w, h, False);
    } else {
        XPutImage(display_, drawable, gc, image_, part.left, part.top, part.left, part.top, w, h);
    }
}
