// Any strokes on a small surface: drawn as one batch they light exactly the
// pixels that drawing them one by one lights, the batch reports the tight box
// of what it lit, and no stroke lights a pixel outside its own bounds (the
// box of its end points widened by half the pen).
#include "FuzzCheck.h"
#include "gdi/LineRasterizer.h"
#include "gdi/PixelBuffer.h"
#include "gdi/StrokeBatch.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kInk = 0x00FFAA55;
constexpr int kMaxStrokes = 48;

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return static_cast<int32_t>(v);
    }
    // Mostly near the surface, where the interesting pixels are; sometimes
    // anywhere in the 32-bit range, or at its ends.
    int coordinate(int extent) {
        const uint8_t kind = byte();
        switch (kind & 3) {
        case 0: return int32();
        case 1: return (kind & 4) ? INT_MAX - (kind >> 3) : INT_MIN + (kind >> 3);
        default: return static_cast<int>(byte()) % (extent + 64) - 32;
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Stroke {
    int x0, y0, x1, y1;
};

bool Lit(PixelBuffer& s, int x, int y) { return s.pixel(x, y) == kInk; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int width = 1 + in.byte() % 9;
    const int w = 1 + in.byte() % 80, h = 1 + in.byte() % 80;
    std::vector<Stroke> strokes;
    while (!in.empty() && strokes.size() < kMaxStrokes) {
        Stroke s;
        s.x0 = in.coordinate(w);
        s.y0 = in.coordinate(h);
        // The far end is often near the first, as a cube's edges are.
        const uint8_t near = in.byte();
        s.x1 = (near & 1) ? static_cast<int>(int64_t(s.x0) + int8_t(in.byte())) : in.coordinate(w);
        s.y1 = (near & 2) ? static_cast<int>(int64_t(s.y0) + int8_t(in.byte())) : in.coordinate(h);
        strokes.push_back(s);
    }

    PixelBuffer batched, single;
    batched.resizeAndErase(w, h, 0);
    single.resizeAndErase(w, h, 0);
    StrokeBatch batch;
    batch.begin(batched.view(), width, kInk);
    for (const Stroke& s : strokes)
        batch.add(s.x0, s.y0, s.x1, s.y1);
    const PixelRect box = batch.flush();
    for (const Stroke& s : strokes)
        DrawWideLine(single.view(), s.x0, s.y0, s.x1, s.y1, width, kInk);
    FUZZ_CHECK(std::memcmp(batched.data(), single.data(), size_t(w) * h * 4) == 0,
               "batched and one-by-one drawing differ (%zu strokes, width %d, %dx%d)", strokes.size(), width, w, h);

    PixelRect lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Lit(batched, x, y)) lit.unite({x, y, x + 1, y + 1});
    FUZZ_CHECK(
        lit.empty() == box.empty()
            && (lit.empty()
                || (lit.left == box.left && lit.top == box.top && lit.right == box.right && lit.bottom == box.bottom)),
        "the batch reported %d,%d,%d,%d for what lit %d,%d,%d,%d", box.left, box.top, box.right, box.bottom, lit.left,
        lit.top, lit.right, lit.bottom);

    // Each stroke on its own stays within its bounds.
    const int64_t reach = width > 1 ? width / 2 : 0;
    for (const Stroke& s : strokes) {
        PixelBuffer one;
        one.resizeAndErase(w, h, 0);
        batch.begin(one.view(), width, kInk);
        batch.add(s.x0, s.y0, s.x1, s.y1);
        batch.flush();
        const int64_t left = std::min<int64_t>(s.x0, s.x1) - reach, right = std::max<int64_t>(s.x0, s.x1) + reach;
        const int64_t top = std::min<int64_t>(s.y0, s.y1) - reach, bottom = std::max<int64_t>(s.y0, s.y1) + reach;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                FUZZ_CHECK(!Lit(one, x, y) || (x >= left && x <= right && y >= top && y <= bottom),
                           "stroke %d,%d-%d,%d width %d lit %d,%d", s.x0, s.y0, s.x1, s.y1, width, x, y);
    }
    return 0;
}
