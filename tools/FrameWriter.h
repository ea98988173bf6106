#pragma once
// Where vexa-picture's frames go: numbered PNG files in a folder
// (PngFrames) or a video made by ffmpeg (FfmpegVideo). Each kind is begun by
// its own means; then it takes the frames in order, commit gives the output
// its name, and abandon leaves nothing of it behind.
#include "core/Outcome.h"

#include <cstdint>

class FrameWriter {
public:
    virtual ~FrameWriter() = default;

    // Writes frame `index` (0, 1, ...): width x height 32-bit xRGB pixels.
    virtual Outcome write(long index, const uint32_t* pixels, int width, int height) = 0;
    virtual Outcome commit() = 0;
    virtual void abandon() = 0;
    // What the time spent writing goes to, for the summary of a run.
    virtual const char* writingWork() const = 0;
};
