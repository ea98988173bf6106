#pragma once
// The steps of one thin line's walk that land inside a clip rectangle.
//
// The walk visits |major delta| pixels, one per step along the major axis
// (x when |dx| >= |dy|). Step i sits at minor offset round(i * minor / major)
// with halves rounded towards minus infinity on the minor axis. Because the
// steps whose pixels lie inside a rectangle form one unbroken run, the clipped
// walk is the run's first pixel, its length and the error term at its start,
// all found with wide integer arithmetic instead of walking up to the clip.
#include "PixelView.h"

#include <cstdint>

class ThinLineWalk {
public:
    ThinLineWalk(int x0, int y0, int x1, int y1, const PixelRect& clip);

    int64_t count() const { return count_; }
    PixelRect bounds() const;  // of the clipped pixels; empty when none

    // Calls plot(x, y) for each clipped pixel in walk order.
    template <class Plot>
    void forEach(Plot&& plot) const {
        int64_t major = major_, minor = minor_, error = error_;
        for (int64_t k = 0; k < count_; ++k) {
            if (xMajor_)
                plot(static_cast<int>(major), static_cast<int>(minor));
            else
                plot(static_cast<int>(minor), static_cast<int>(major));
            major += majorStep_;
            error += errorStep_;
            if (error >= errorWrap_) {
                error -= errorWrap_;
                minor += minorStep_;
            }
        }
    }

private:
    bool xMajor_ = true;
    int64_t major_ = 0, minor_ = 0;  // first clipped pixel
    int64_t lastMajor_ = 0, lastMinor_ = 0;
    int majorStep_ = 1, minorStep_ = 1;
    int64_t error_ = 0, errorStep_ = 0, errorWrap_ = 1;
    int64_t count_ = 0;
};
