#pragma once
// Renders the pages of a print job onto a white page surface, one at a time,
// for any host to put on paper: the host sees only finished pixels and the
// part of the page that drawing touched.
#include "Host.h"
#include "gdi/PixelBuffer.h"

#include <functional>

class DeviceContext;

// The colour of paper.
constexpr uint32_t kPaperColor = 0x00FFFFFF;

using DrawPage = std::function<void(DeviceContext& dc, int page)>;
// Takes one rendered page and the rectangle drawing touched (empty when the
// page stayed blank); false stops the job.
using PutPage = std::function<bool(int page, const PixelBuffer& pixels, const PixelRect& drawn)>;

// Renders pages job.fromPage … max(job.fromPage, job.toPage) of
// job.pageWidth × job.pageHeight pixels with `drawPage` and hands each to
// `put`. False when the page size is empty or `put` stopped the job.
bool RenderPages(const PrintJob& job, const DrawPage& drawPage, const PutPage& put);
