#pragma once
// A video encoded by ffmpeg, run as a child process (an argument vector, no
// shell) that reads raw frames from a pipe. ffmpeg writes into the temporary
// file of an AtomicFile, handed to it as an open descriptor; the video takes
// its name only when ffmpeg has finished without an error.
#include "FrameWriter.h"
#include "OutputName.h"
#include "core/AtomicFile.h"

#include <sys/types.h>

#include <memory>
#include <string>

class FfmpegVideo : public FrameWriter {
public:
    // `stop` is checked when a write is interrupted by a signal.
    explicit FfmpegVideo(const volatile int* stop = nullptr) : stop_(stop) {}
    ~FfmpegVideo() override { abandon(); }

    // The ffmpeg found on PATH, or an empty string.
    static std::string find();

    // Starts `ffmpeg` for frames of width x height 32-bit xRGB pixels at
    // `fps` frames per second.
    Outcome begin(const std::string& ffmpeg, const OutputName& output, int width, int height, int fps);
    // Fails, saying nothing, when a signal that set `stop` interrupted it.
    Outcome write(long index, const uint32_t* pixels, int width, int height) override;
    // Ends the input, waits for ffmpeg and gives the video its name.
    Outcome commit() override;
    // Stops ffmpeg and removes what it wrote.
    void abandon() override;
    const char* writingWork() const override { return "ffmpeg"; }

private:
    // Waits for ffmpeg to end; fails unless it ended well.
    Outcome wait();

    const volatile int* stop_;
    OutputName output_;
    std::unique_ptr<AtomicFile> file_;
    pid_t child_ = -1;
    int pipe_ = -1;
};
