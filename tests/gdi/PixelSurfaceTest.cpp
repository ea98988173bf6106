/*
 * Checks PixelRect's unite, intersect and empty on a table of rectangle pairs whose right and
 * bottom edges are exclusive.
 */
#include "gdi/PixelView.h"

#include <gtest/gtest.h>

namespace {

// Compares edges, so two different empty rectangles are not the same.
bool Same(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(PixelRect, UniteAndIntersect) {
    struct Case {
        const char* name;
        PixelRect a, b, united, common;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 8}, {0, 0, 20, 10}, {5, 5, 10, 8}},
        {"disjoint", {0, 0, 4, 4}, {10, 10, 12, 12}, {0, 0, 12, 12}, {}},
        {"touching edges share nothing", {0, 0, 4, 4}, {4, 0, 8, 4}, {0, 0, 8, 4}, {}},
        {"empty other is ignored by unite", {2, 3, 4, 5}, {100, 100, 100, 200}, {2, 3, 4, 5}, {}},
        {"empty self takes the other", {7, 7, 7, 7}, {1, 2, 3, 4}, {1, 2, 3, 4}, {}},
        {"inverted counts as empty", {5, 5, 1, 1}, {0, 0, 2, 2}, {0, 0, 2, 2}, {}},
    };
    for (const Case& c : cases) {
        PixelRect united = c.a;
        united.unite(c.b);
        EXPECT_TRUE(Same(united, c.united)) << c.name;
        PixelRect common = c.a;
        // When nothing is shared the default rectangle is expected: the touching pair must not
        // give {4, 0, 4, 4}, though that is empty too.
        common.intersect(c.b);
        EXPECT_TRUE(Same(common, c.common)) << c.name;
        EXPECT_EQ(common.empty(), Same(c.common, PixelRect{})) << c.name;
    }
}
