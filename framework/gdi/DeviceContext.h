#pragma once
// A drawing context on a window's surface: the selected pen, the current
// position, text colour and background mode. Lines of one pen are collected
// and painted together; everything is on the surface before the context is
// released or anything else is drawn.
#include "GlyphFont.h"
#include "PaintUnderRun.h"
#include "PenTable.h"
#include "PixelBuffer.h"
#include "StrokeBatch.h"

#include <cstdint>
#include <string_view>

class DeviceContext {
public:
    explicit DeviceContext(PixelBuffer& surface);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Back to the state of a fresh context: stock pen, origin, black opaque text.
    void reset();

    void fillRect(int x, int y, int width, int height, uint32_t pixel);
    // Selects `pen`; returns the pen selected before, or a null handle when
    // `pen` is stale (and then nothing changes).
    HPEN selectPen(HPEN pen);
    void moveTo(int x, int y) {
        x_ = x;
        y_ = y;
    }
    // Always inline: it runs for every line, and the compiler, weighing the
    // batch's inlined add() behind it, left it a call at some callers.
    [[gnu::always_inline]] void lineTo(int x, int y) {
        if (!strokes_.active() && keptLine(x, y)) return;
        strokes_.add(x_, y_, x, y);
        x_ = x;
        y_ = y;
    }
    void textOut(int x, int y, std::string_view text);

    // While on, lines light only pixels that no line has lit since it was
    // turned on, so that a caller can paint the nearest lines first and
    // have each pixel written once. Returns whether it was on.
    bool setPaintUnder(bool on);

    int setBkMode(int mode);
    uint32_t setTextColor(uint32_t colorRef);
    int bkMode() const { return bkMode_; }
    int currentX() const { return x_; }
    int currentY() const { return y_; }

    // Paints pending lines and hands the changed area to the surface's owner.
    void release();
    PixelBuffer& surface() { return surface_; }

private:
    // Paints pending lines. Painting under, their pixels may be only marked
    // in the run's plane (see PaintUnderRun::settle()); flushStrokes()
    // also writes those, for when anything else is to be drawn.
    void paintStrokes();
    void flushStrokes();
    void beginStrokes();
    // lineTo() with no batch begun: keeps the line for the bands of a run
    // painted under, and returns true, or else begins a batch. Out of line
    // (the batch is seldom not begun), so that lineTo() stays small enough
    // to be inlined with what it calls.
    bool keptLine(int x, int y);
    void touch(const PixelRect& rect);

    PixelBuffer& surface_;
    HPEN pen_{};
    // The selected pen's data: a selected pen cannot be deleted, so this
    // stays true while it is selected, and lines need no table lookup.
    PenInfo penInfo_{};
    int x_ = 0, y_ = 0;
    int bkMode_ = 2;                 // OPAQUE
    uint32_t textColor_ = 0;         // 0x00BBGGRR
    uint32_t bkColor_ = 0x00FFFFFF;  // 0x00BBGGRR
    StrokeBatch strokes_;
    bool under_ = false;
    PaintUnderRun run_;     // the lines drawn while under_ is on
    bool keeping_ = false;  // under_ is on and run_ keeps lines for its bands
    PixelRect dirty_{};
};

// 0x00BBGGRR colour reference to a 0x00RRGGBB pixel.
constexpr uint32_t PixelFromColorRef(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
