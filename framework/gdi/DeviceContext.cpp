/*
 * Puts lines off so that many are painted together, and draws fills and text at once. Pending
 * lines wait in strokes_ or, while keeping_ is set, in run_; whatever draws something else calls
 * flushStrokes() first, which keeps the drawing order. Changed rectangles gather in dirty_ until
 * release() presents them. Lines and text are also noted in the surface's fill record, so that
 * repeating a fill repaints only what was drawn over it.
 */
#include "DeviceContext.h"

#include <algorithm>

namespace {
constexpr int kTransparent = 1;
}

DeviceContext::DeviceContext(PixelBuffer& surface) : surface_(surface) { reset(); }

DeviceContext::~DeviceContext() {
    flushStrokes();
    PenTable::instance().removeSelection(pen_);
}

void DeviceContext::reset() {
    // Lines still pending belong to the picture before: they are painted
    // (under, if that was on) before anything of the new one.
    setPaintUnder(false);
    PenTable& pens = PenTable::instance();
    // On the constructor's call pen_ is still null, so there is no selection to drop.
    if (pen_) pens.removeSelection(pen_);
    pen_ = pens.stockBlackPen();
    penInfo_ = *pens.find(pen_);
    pens.addSelection(pen_);
    x_ = y_ = 0;
    strokes_.newPicture();
    run_.newPicture();
    bkMode_ = 2;
    textColor_ = 0;
    bkColor_ = 0x00FFFFFF;
    dirty_ = {};
}

void DeviceContext::touch(const PixelRect& rect) {
    if (rect.empty()) return;
    dirty_.unite(rect);
    PixelBuffer::FillRecord& fill = surface_.fillRecord();
    if (fill.valid) {
        PixelRect inside = rect;
        inside.intersect(fill.area);
        fill.drawn.unite(inside);
    }
}

void DeviceContext::paintStrokes() {
    if (strokes_.active()) {
        const PixelRect painted = strokes_.flush();
        if (under_) run_.painted(strokes_, painted);
        touch(painted);
    }
    if (under_ && run_.pending()) touch(run_.paint(surface_.view()));
}

void DeviceContext::flushStrokes() {
    paintStrokes();
    // settle() has to come second, since paintStrokes() may itself add marks to the run's plane.
    if (under_) run_.settle(surface_.view());
}

bool DeviceContext::keptLine(int x, int y) {
    if (!keeping_) {
        beginStrokes();
        // The position stays as it was: lineTo() goes on to add this line to the batch just begun,
        // and needs the old x_, y_ as its start.
        return false;
    }
    if (run_.add(x_, y_, x, y)) paintStrokes();
    x_ = x;
    y_ = y;
    return true;
}

bool DeviceContext::setPaintUnder(bool on) {
    // Flushed while under_ still has its old value, so that pending lines are painted in the mode
    // they were drawn in.
    flushStrokes();
    const bool was = under_;
    if (on && !was) {
        run_.begin(surface_.view());
        // selectPen() tells the run only of pens selected while keeping_ is set, so the current
        // one is passed here.
        if (run_.banded()) run_.setPen(std::max(penInfo_.width, 1), PixelFromColorRef(penInfo_.colorRef));
    }
    under_ = on;
    keeping_ = on && run_.banded();
    return was;
}

void DeviceContext::fillRect(int x, int y, int width, int height, uint32_t pixel) {
    flushStrokes();
    PixelView view = surface_.view();
    // The far edges are summed in 64 bits and clamped: x = 2147483000 with width 1000 gives
    // 2147484000, which becomes 2147483647 instead of overflowing. A negative size counts as 0.
    PixelRect r{x, y, static_cast<int>(std::min<long long>(static_cast<long long>(x) + std::max(width, 0), INT32_MAX)),
                static_cast<int>(std::min<long long>(static_cast<long long>(y) + std::max(height, 0), INT32_MAX))};
    r.intersect(view.bounds());
    if (r.empty()) return;
    PixelBuffer::FillRecord& fill = surface_.fillRecord();
    // The same fill as last time: only what was drawn over it since can differ.
    const bool repeat = fill.valid && fill.pixel == pixel && fill.area.left == r.left && fill.area.top == r.top
                        && fill.area.right == r.right && fill.area.bottom == r.bottom;
    const PixelRect changed = repeat ? fill.drawn : r;
    for (int row = changed.top; row < changed.bottom; ++row)
        std::fill_n(&view.at(changed.left, row), changed.right - changed.left, pixel);
    dirty_.unite(changed);
    // Records all of r, not just the part repainted, since the whole area now holds this pixel
    // again, with nothing drawn over it yet.
    fill = PixelBuffer::FillRecord{true, r, pixel, {}};
}

HPEN DeviceContext::selectPen(HPEN pen) {
    PenTable& pens = PenTable::instance();
    if (!pens.find(pen)) return HPEN{};
    // Painting under in bands, lines of every pen are kept until something
    // else is drawn; painted as they come, each pen's pixels are only marked.
    if (!keeping_) paintStrokes();
    const HPEN previous = pen_;
    pens.removeSelection(previous);
    pen_ = pen;
    penInfo_ = *pens.find(pen);
    pens.addSelection(pen_);
    if (keeping_) run_.setPen(std::max(penInfo_.width, 1), PixelFromColorRef(penInfo_.colorRef));
    return previous;
}

// Width and colour are fixed for the whole batch, which is why selectPen() paints pending lines
// before it changes penInfo_. A pen width of 0 is drawn as 1.
void DeviceContext::beginStrokes() {
    const int width = std::max(penInfo_.width, 1);
    const uint32_t pixel = PixelFromColorRef(penInfo_.colorRef);
    if (under_)
        run_.beginBatch(strokes_, surface_.view(), width, pixel);
    else
        strokes_.begin(surface_.view(), width, pixel);
}

void DeviceContext::textOut(int x, int y, std::string_view text) {
    flushStrokes();
    GlyphFont& font = GlyphFont::defaultFont();
    PixelView view = surface_.view();
    if (bkMode_ != kTransparent) {
        const int width = font.textWidth(text);
        const int height = font.lineHeight();
        // This replaces the surface's fill record, so a larger fill made before the text is
        // repainted in full next time.
        fillRect(x, y, width, height, PixelFromColorRef(bkColor_));
    }
    touch(font.draw(view, x, y, text, PixelFromColorRef(textColor_)));
}

int DeviceContext::setBkMode(int mode) {
    const int previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

uint32_t DeviceContext::setTextColor(uint32_t colorRef) {
    const uint32_t previous = textColor_;
    textColor_ = colorRef;
    return previous;
}

void DeviceContext::release() {
    flushStrokes();
    const PixelRect changed = dirty_;
    dirty_ = {};
    surface_.present(changed);
}
