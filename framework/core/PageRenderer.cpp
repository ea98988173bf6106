/*
 * Draws each page into one reused surface, gathers the changed rectangles through the surface's
 * present sink, and hands page and rectangle to `put` before the next page erases them.
 */
#include "PageRenderer.h"

#include "gdi/DeviceContext.h"

#include <algorithm>

bool RenderPages(const PrintJob& job, const DrawPage& drawPage, const PutPage& put) {
    if (job.pageWidth <= 0 || job.pageHeight <= 0) return false;
    PixelBuffer page;
    // A last page before the first still gives one page: from 3 to 1 renders page 3.
    for (int number = job.fromPage; number <= std::max(job.fromPage, job.toPage); ++number) {
        page.resizeAndErase(job.pageWidth, job.pageHeight, kPaperColor);
        PixelRect drawn{};
        page.setPresentSink([&drawn](const PixelRect& changed) {
            if (drawn.empty()) {
                drawn = changed;
            } else {
                drawn.unite(changed);
            }
        });
        {
            DeviceContext dc(page);
            drawPage(dc, number);
            dc.release();
        }
        // The sink refers to this round's `drawn`, so it must come off before that goes out of
        // scope.
        page.setPresentSink({});
        drawn.intersect({0, 0, page.width(), page.height()});
        if (!put(number, page, drawn)) return false;
    }
    return true;
}
