// The drawing context: pens behind typed handles, fills, and the area it
// reports as changed when released.
#include "gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Canvas {
    PixelBuffer surface;
    std::vector<PixelRect> presented;
    Canvas(int w, int h) {
        surface.resizeAndErase(w, h, 0x00FFFFFF);
        surface.setPresentSink([this](const PixelRect& r) { presented.push_back(r); });
    }
};

TEST(Pens, StaleAndSelectedHandlesAreRefused) {
    PenTable& pens = PenTable::instance();
    Canvas canvas(8, 8);
    DeviceContext dc(canvas.surface);
    const HPEN pen = pens.create({3, 0x00C800});
    const HPEN stock = dc.selectPen(pen);
    EXPECT_EQ(stock, pens.stockBlackPen());
    EXPECT_FALSE(pens.destroy(pen)) << "a selected pen must not be deleted";
    EXPECT_EQ(dc.selectPen(stock), pen);
    EXPECT_TRUE(pens.destroy(pen));
    EXPECT_FALSE(pens.destroy(pen)) << "deleted twice";
    EXPECT_EQ(pens.find(pen), nullptr);
    const HPEN reused = pens.create({1, 0});
    EXPECT_NE(reused, pen) << "a new pen in the same slot has a new handle";
    EXPECT_EQ(pens.find(pen), nullptr);
    EXPECT_FALSE(dc.selectPen(pen)) << "selecting a stale pen changes nothing";
    EXPECT_TRUE(pens.destroy(reused));
}

// A scene drawn frame after frame over a repeated black fill must look like
// the same frame drawn on a fresh surface, and each release must report
// every pixel that changed.
TEST(DeviceContext, RepeatedFillsRedrawOnlyWhatChangedAndLookTheSame) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-40, 240);
    PenTable& pens = PenTable::instance();
    const HPEN green = pens.create({3, 0x00C800});
    Canvas reused(200, 150);
    DeviceContext dc(reused.surface);
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<int> points(40);
        for (int& p : points)
            p = coord(random);
        auto draw = [&](DeviceContext& c) {
            c.fillRect(0, 0, 180, 140, 0);
            c.selectPen(green);
            for (size_t i = 0; i + 3 < points.size(); i += 4) {
                c.moveTo(points[i], points[i + 1]);
                c.lineTo(points[i + 2], points[i + 3]);
            }
            c.selectPen(pens.stockBlackPen());
        };
        const std::vector<uint32_t> before(reused.surface.data(),
                                           reused.surface.data() + reused.surface.width() * reused.surface.height());
        dc.reset();
        draw(dc);
        dc.release();

        // The same pixels to start from, but nothing known about them.
        Canvas fresh(200, 150);
        std::copy(before.begin(), before.end(), fresh.surface.view().pixels);
        fresh.surface.fillRecord().valid = false;
        {
            DeviceContext once(fresh.surface);
            draw(once);
            once.release();
        }
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                ASSERT_EQ(reused.surface.pixel(x, y), fresh.surface.pixel(x, y)) << frame << ": " << x << "," << y;
                if (reused.surface.pixel(x, y) != before[y * 200 + x]) {
                    ASSERT_FALSE(reused.presented.empty());
                    const PixelRect& r = reused.presented.back();
                    ASSERT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                        << frame << ": changed pixel " << x << "," << y << " not presented";
                }
            }
    }
    EXPECT_TRUE(pens.destroy(green));
}

TEST(DeviceContext, UnchangedRepeatPresentsNothing) {
    Canvas canvas(50, 50);
    DeviceContext dc(canvas.surface);
    dc.fillRect(0, 0, 40, 40, 0);
    dc.release();
    ASSERT_EQ(canvas.presented.size(), 1u);
    dc.fillRect(0, 0, 40, 40, 0);
    dc.release();
    EXPECT_EQ(canvas.presented.size(), 1u);
    dc.fillRect(0, 0, 40, 41, 0);  // another area is a full fill again
    dc.release();
    EXPECT_EQ(canvas.presented.size(), 2u);
}

}  // namespace
