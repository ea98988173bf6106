#pragma once
// A video encoded by ffmpeg, run as a child process (an argument vector, no
// shell) that reads raw frames from a pipe. ffmpeg writes into the temporary
// file of an AtomicFile, handed to it as an open descriptor; the video takes
// its name only when ffmpeg has finished without an error.
#include "OutputName.h"
#include "core/AtomicFile.h"

#include <sys/types.h>

#include <memory>
#include <string>

class FfmpegVideo {
public:
    ~FfmpegVideo() { abandon(); }

    // The ffmpeg found on PATH, or an empty string.
    static std::string Find();

    // Starts `ffmpeg` for frames of width x height 32-bit xRGB pixels at
    // `fps` frames per second.
    bool begin(const std::string& ffmpeg, const OutputName& output, int width, int height, int fps, std::string& error);
    // `stop` is checked when a write is interrupted by a signal.
    bool write(const void* pixels, std::size_t bytes, const volatile int* stop, std::string& error);
    // Ends the input, waits for ffmpeg and gives the video its name.
    bool commit(std::string& error);
    // Stops ffmpeg and removes what it wrote.
    void abandon();

private:
    bool wait(std::string& error);

    OutputName output_;
    std::unique_ptr<AtomicFile> file_;
    pid_t child_ = -1;
    int pipe_ = -1;
};
