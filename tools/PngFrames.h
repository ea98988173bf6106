#pragma once
// Numbered PNG frames in a folder. The frames are gathered in a temporary
// folder beside them and moved to their names only when all are written, so
// a run that fails leaves none of its frames behind, and files already there
// are replaced only by complete frames.
#include "FrameWriter.h"
#include "OutputName.h"
#include "PngEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

class PngFrames : public FrameWriter {
public:
    ~PngFrames() override { abandon(); }

    // Makes the temporary folder (and the output folder when a folder name
    // ending in "/" does not exist yet).
    Outcome begin(const OutputName& output);
    // Writes frame `index` of 32-bit xRGB pixels.
    Outcome write(long index, const uint32_t* pixels, int width, int height) override;
    Outcome commit() override;
    void abandon() override;
    const char* writingWork() const override { return "PNG encoding and writing"; }

private:
    OutputName output_;
    std::string temporary_;
    std::vector<std::string> written_;  // file names inside temporary_
    bool madeFolder_ = false;
    PngEncoder encoder_;
};
