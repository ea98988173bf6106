#pragma once
// Copying a frame source's pixels into a window-sized buffer where its
// placement puts them: each source pixel becomes a zoom x zoom block, so the
// picture keeps its pixels at any zoom.
#include "core/FrameSource.h"
#include "gdi/PixelView.h"

// Copies the part `changed` of `source` into `window`, each source pixel as
// the block `placement` puts it at; returns the window pixels written (the
// block rectangle clipped to the window, empty when nothing of it shows).
PixelRect CopyPlaced(const PixelView& source, PixelRect changed, const FrameSource::Placement& placement,
                     const PixelView& window);
