/*
 * Turns raw frames into a video by piping them to an ffmpeg child process. begin opens the
 * temporary file, starts the child with the pipe as its input and the file as its descriptor 3,
 * and keeps the pipe's write end. write then pushes each frame down the pipe, and commit closes
 * it, waits for the child and renames the file. abandon undoes whatever is still held: pipe, child
 * and file each have an empty state (-1 or null), which is how the methods know what is left to
 * release.
 */
#include "FfmpegVideo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

std::string FfmpegVideo::find() {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the usual folders; a PATH that is set but empty is a single
    // empty entry.
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    // The `<=` lets an empty last entry count. An empty entry means the current folder: "/a:" has
    // size 3, the first round takes "/a" and sets `from` to 3, and the second finds nothing
    // between 3 and 3 and tries "./ffmpeg".
    while (from <= dirs.size()) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        std::string candidate = to > from ? dirs.substr(from, to - from) : std::string(".");
        candidate.append("/ffmpeg");
        struct stat info {};
        // A folder can also pass the X_OK test, so the candidate must be a regular file as well.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

namespace {

// The encoder settings for each container: quick to encode, small enough to
// share, and playable everywhere (yuv420p for H.264, a palette per frame for
// GIF so that no frame has to wait for the whole film).
std::vector<std::string> codecArguments(OutputName::Kind kind) {
    switch (kind) {
    case OutputName::Kind::Mp4:
        return {"-c:v", "libx264",  "-preset", "veryfast",  "-crf",
                "20",   "-pix_fmt", "yuv420p", "-movflags", "+faststart"};
    // For VP9 a bit rate of 0 makes -crf alone set the quality; otherwise it would work together
    // with a rate limit.
    case OutputName::Kind::WebM:
        return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",        "-row-mt",
                "1",    "-b:v",       "0",         "-crf",     "34",        "-pix_fmt", "yuv420p"};
    // The frame is split in two: one copy yields its palette, the other is drawn with it. Without
    // dithering a flat colour stays flat, which the exact frame comparison in the tests relies on.
    case OutputName::Kind::Gif:
        return {"-filter_complex",
                "split[a][b];[a]palettegen=stats_mode=single:max_colors=32[p];[b][p]paletteuse=new=1:dither=none",
                "-loop", "0"};
    default: return {};
    }
}

}  // namespace

Outcome FfmpegVideo::begin(const std::string& ffmpeg, const OutputName& output, int width, int height, int fps) {
    output_ = output;
    // Opened before ffmpeg starts, so a name that cannot be written fails while there is no child
    // to stop.
    file_ = std::make_unique<AtomicFile>(output.name());
    if (const Outcome opened = file_->open(); !opened) {
        file_.reset();
        return Outcome::failed("cannot write " + output.name() + ": " + opened.why());
    }
    int fds[2];
    // Close-on-exec keeps the write end out of the child. If ffmpeg held a copy, it would never
    // see the end of its own input, and commit would wait forever.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Outcome failed = Outcome::failed(std::string("cannot start ffmpeg: ") + std::strerror(errno));
        file_.reset();
        return failed;
    }
    // Raw video has no header, so size, pixel format and rate must be told. A pixel 0x00RRGGBB
    // lies in little-endian memory as the bytes B, G, R, 0, hence bgr0. The -y is needed because
    // the output file already exists.
    std::vector<std::string> args = {ffmpeg,
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pixel_format",
                                     "bgr0",
                                     "-video_size",
                                     std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate",
                                     std::to_string(fps),
                                     "-i",
                                     "pipe:0"};
    for (std::string& a : codecArguments(output.kind()))
        args.push_back(std::move(a));
    // The temporary file is ffmpeg's descriptor 3; opened again by its
    // /dev/fd name it stays seekable, which MP4 needs.
    args.insert(args.end(), {"-f", output.videoFormat(), "/dev/fd/3"});
    // argv points into the strings of `args`, so `args` must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The input is placed first: should the pipe's read end itself be descriptor 3, the next
    // action would overwrite it before it was copied to 0.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // A descriptor duplicated onto itself would keep its close-on-exec flag.
    const int videoFd = file_->fd() == 3 ? fcntl(3, F_DUPFD_CLOEXEC, 4) : file_->fd();
    posix_spawn_file_actions_adddup2(&actions, videoFd, 3);
    const int spawned = posix_spawn(&child_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (videoFd != file_->fd()) close(videoFd);
    // The parent must not keep a read end, or a write after ffmpeg's death would block on a full
    // pipe instead of failing with EPIPE.
    close(fds[0]);
    // posix_spawn returns its error number and need not set errno, so the message uses `spawned`.
    if (spawned != 0) {
        child_ = -1;
        close(fds[1]);
        file_.reset();
        return Outcome::failed("cannot start " + ffmpeg + ": " + std::strerror(spawned));
    }
    pipe_ = fds[1];
    return Outcome::ok();
}

namespace {

// Writes all of `size` bytes to the pipe; a signal that set `stop` ends the
// wait for a reader that does not read.
bool feed(int fd, const void* data, std::size_t size, const volatile int* stop) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A pipe may take only part of a frame: if 65536 of 100000 bytes go in, the next round
        // offers the remaining 34464.
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // When `stop` is set, errno is still EINTR on return, and that is how write tells a
            // cancellation from a failure.
            if (errno == EINTR && !(stop && *stop)) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The pixels must be contiguous and of the size given to begin: the stream has no frame marks, so
// one frame of another size would shift all that follow. The index is ignored; order alone places
// a frame.
Outcome FfmpegVideo::write(long, const uint32_t* pixels, int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (feed(pipe_, pixels, bytes, stop_)) return Outcome::ok();
    // EPIPE is seen only if SIGPIPE does not end the process first, so the signal has to be
    // ignored or handled. Here wait collects the child, so a later abandon has no process to
    // signal.
    if (errno == EPIPE) {
        // ffmpeg has gone; its own message is already on standard error.
        const Outcome ended = wait();
        return Outcome::failed("ffmpeg stopped before the video was complete"
                               + (ended.why().empty() ? std::string() : " (" + ended.why() + ")"));
    }
    if (errno != EINTR) return Outcome::failed(std::string("cannot feed ffmpeg: ") + std::strerror(errno));
    return Outcome::cancelled();
}

Outcome FfmpegVideo::wait() {
    if (child_ < 0) return Outcome::failed("ffmpeg is not running");
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child_, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Once collected, the process number may be given to another process, so it is forgotten even
    // when waitpid failed.
    child_ = -1;
    if (done < 0) return Outcome::failed(std::string("lost ffmpeg: ") + std::strerror(errno));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::ok();
    return Outcome::failed(WIFEXITED(status)
                               ? "ffmpeg exited with status " + std::to_string(WEXITSTATUS(status))
                               : std::string("ffmpeg was killed by signal ") + std::to_string(WTERMSIG(status)));
}

Outcome FfmpegVideo::commit() {
    // The pipe is closed before the wait, because ffmpeg finishes the video only at the end of its
    // input; the other way round both would wait for each other.
    close(pipe_);
    pipe_ = -1;
    if (const Outcome ended = wait(); !ended) {
        abandon();
        return Outcome::failed("ffmpeg could not make " + output_.name() + ": " + ended.why());
    }
    struct stat info {};
    // An exit status of 0 does not prove there is a video. ffmpeg opened the same file through
    // /dev/fd/3, so its size shows on this descriptor.
    if (fstat(file_->fd(), &info) != 0 || info.st_size == 0) {
        abandon();
        return Outcome::failed("ffmpeg wrote nothing to " + output_.name());
    }
    if (const Outcome committed = file_->commit(); !committed) {
        abandon();
        return Outcome::failed("cannot write " + output_.name() + ": " + committed.why());
    }
    file_.reset();
    return Outcome::ok();
}

// May be called at any stage and more than once, also by the destructor after a commit, since each
// step checks that there is something to release.
void FfmpegVideo::abandon() {
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
    // This guard matters: kill with -1 would signal every process the user may signal.
    if (child_ > 0) {
        kill(child_, SIGTERM);
        // Stopped on purpose: how it ended says nothing.
        [[maybe_unused]] const Outcome ended = wait();
    }
    file_.reset();  // removes the temporary file unless it was committed
}
