// Renders the scene without a window: one PNG, numbered PNG frames, or a
// video made by ffmpeg, e.g.
//   vexa-picture --dim 5 --steps 50 --seed 1 out.png
//   vexa-picture --dim 5 --frames 300 --color-by-axis turning.mp4
#include "FfmpegVideo.h"
#include "OutputName.h"
#include "PngEncoder.h"
#include "PngFrames.h"
#include "ProgressBar.h"
#include "core/AtomicFile.h"
#include "vexaView.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Zero until a signal comes. The frame loop polls it between frames, FfmpegVideo is given its
// address, and interrupted() turns the number into the exit status.
volatile int g_stop = 0;  // the signal that asked us to stop

void onSignal(int signal) { g_stop = signal; }

void usage(std::FILE* out) {
    std::fputs(
        "usage: vexa-picture [OPTIONS] OUT.png\n"
        "       vexa-picture [OPTIONS] --frames N FOLDER/ | NAME-%05d.png | OUT.mp4 | OUT.webm | OUT.gif\n"
        "  --dim N          dimension of the cube (2..14, default 2)\n"
        "  --steps K        rotation steps before the (first) picture (default 0)\n"
        "  --seed S         angles drawn as the Space key draws them, from seed S (default 1)\n"
        "  --left           angles all 0.01, as the Left key sets them\n"
        "  --scale F        size factor applied after turning (default 1)\n"
        "  --color-by-axis  draw the edges along axis k in colour k\n"
        "  --frames N       N pictures, one rotation step apart (1..1000000)\n"
        "  --fps F          frames per second of a video (1..1000, default 100)\n"
        "  --quiet          no progress bar\n"
        "A folder gets frame-00000.png, frame-00001.png, ...; a name with %d numbers\n"
        "the frames itself. Videos are made by ffmpeg (Debian package ffmpeg).\n",
        out);
}

// Succeeds only when strtol uses up the whole text, so "12x" and an empty text both fail. errno is
// cleared first because strtol leaves it alone on success, and a stale value would reject a good
// number. out is overwritten even when the result is false.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text && out >= lo && out <= hi;
}

// frames stays 0 only when --frames is absent, since the option itself takes 1 or more; 0
// therefore means a single picture. fpsGiven tells an explicit --fps 100 from the default, so that
// main can refuse the option for anything but a video.
struct Options {
    long dim = 2, steps = 0, seed = 1, frames = 0, fps = 100;
    double scale = 1.0;
    bool left = false, quiet = false, colorByAxis = false, fpsGiven = false;
    std::string out;
};

// 0 when the options are good, else the exit status (after a message).
int parseOptions(int argc, char** argv, Options& o) {
    auto bad = [](const char* message) {
        std::fprintf(stderr, "vexa-picture: %s\n", message);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dim" && hasValue) {
            if (!parseInt(argv[++i], 2, CVexaView::kMaxDimension, o.dim)) return bad("--dim must be 2..14");
        } else if (arg == "--steps" && hasValue) {
            if (!parseInt(argv[++i], 0, 10000000, o.steps)) return bad("--steps must be 0..10000000");
        } else if (arg == "--seed" && hasValue) {
            if (!parseInt(argv[++i], 0, 0xFFFFFFFFL, o.seed)) return bad("--seed must be a non-negative integer");
        } else if (arg == "--scale" && hasValue) {
            char* end = nullptr;
            o.scale = std::strtod(argv[++i], &end);
            // Written as !(scale > 0) so that a NaN, which strtod can return, is refused along
            // with zero and negative numbers.
            if (!end || *end != '\0' || !(o.scale > 0)) return bad("--scale must be a positive number");
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], 1, 1000000, o.frames)) return bad("--frames must be 1..1000000");
        } else if (arg == "--fps" && hasValue) {
            if (!parseInt(argv[++i], 1, 1000, o.fps)) return bad("--fps must be 1..1000");
            o.fpsGiven = true;
        } else if (arg == "--left") {
            o.left = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--color-by-axis") {
            o.colorByAxis = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // Negative, so that main can tell a request for help from good options and exit with 0
            // without rendering.
            return -1;
        } else if (!arg.empty() && arg[0] != '-' && o.out.empty()) {
            o.out = arg;
        } else {
            // An option that takes a value gets this far only as the last argument, because its
            // own test above also requires hasValue.
            if (arg.rfind("--", 0) == 0 && !hasValue
                && (arg == "--dim" || arg == "--steps" || arg == "--seed" || arg == "--scale" || arg == "--frames"
                    || arg == "--fps")) {
                std::fprintf(stderr, "vexa-picture: %s needs a value\n", arg.c_str());
                return 2;
            }
            usage(stderr);
            return 2;
        }
    }
    if (o.out.empty()) {
        usage(stderr);
        return 2;
    }
    return 0;
}

// The scene as the window would show it after `steps` steps.
void prepare(CVexaView& view, const Options& o) {
    view.CreateOffscreen(CVexaView::kSceneWidth, CVexaView::kSceneHeight);
    view.SeedRandom(static_cast<unsigned>(o.seed));
    // SeedRandom has to come before this loop, or the angles drawn here would not follow from
    // --seed.
    for (double& angle : view.planeAngles)
        angle = o.left ? CVexaView::kFixedAngle : view.RandomAngle();
    view.BuildCube(static_cast<int>(o.dim));
    view.colorByAxis = o.colorByAxis;
    for (long s = 0; s < o.steps; ++s)
        view.RotateStep();
    // Follows BuildCube because the shapes must exist to be scaled, and a rebuild would bring them
    // back to unit size.
    if (o.scale != 1.0)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, o.scale);
}

// Draws once, encodes the surface in memory and passes the bytes to AtomicFile::replace. An empty
// encoding counts as failure and is made into an Outcome, so that both kinds of failure share one
// message and exit status 1.
int writePicture(CVexaView& view, const Options& o) {
    view.DrawScene();
    const PixelBuffer& surface = view.surface();
    PngEncoder encoder;
    const std::string& png = encoder.encode(surface.data(), surface.width(), surface.height(), surface.width());
    const Outcome written =
        png.empty() ? Outcome::failed("cannot encode the picture") : AtomicFile::replace(o.out, png, 0666);
    if (written) return 0;
    std::fprintf(stderr, "vexa-picture: cannot write %s: %s\n", o.out.c_str(), written.why().c_str());
    return 1;
}

// Puts the writer of the output's kind, begun, in `writer`; fails, leaving
// `writer` empty, when it could not begin.
Outcome beginWriter(const OutputName& output, const std::string& ffmpeg, const PixelBuffer& surface, const Options& o,
                    std::unique_ptr<FrameWriter>& writer) {
    if (output.isVideo()) {
        auto video = std::make_unique<FfmpegVideo>(&g_stop);
        Outcome begun = video->begin(ffmpeg, output, surface.width(), surface.height(), static_cast<int>(o.fps));
        // Ownership passes to the caller only after a successful begin; otherwise the local writer
        // is destroyed on return.
        if (begun) writer = std::move(video);
        return begun;
    }
    auto frames = std::make_unique<PngFrames>();
    Outcome begun = frames->begin(output);
    if (begun) writer = std::move(frames);
    return begun;
}

// Uses the shell's convention of 128 plus the signal number, so Ctrl+C (SIGINT, 2) exits with 130.
int interrupted() {
    std::fprintf(stderr, "\nvexa-picture: interrupted; nothing was written\n");
    return 128 + g_stop;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = parseOptions(argc, argv, o)) return status < 0 ? 0 : status;

    OutputName output;
    if (const Outcome parsed = output.parse(o.out); !parsed) {
        std::fprintf(stderr, "vexa-picture: %s\n", parsed.why().c_str());
        return 2;
    }
    // The options are checked against the kind of output before anything is rendered. A Picture
    // must come without --frames, and the other kinds cannot do without it, so past these checks
    // frames == 0 means exactly one picture.
    if (o.frames == 0 && output.kind() != OutputName::Kind::Picture) {
        std::fprintf(stderr, "vexa-picture: %s needs --frames N\n", o.out.c_str());
        return 2;
    }
    if (o.frames > 0 && output.kind() == OutputName::Kind::Picture) {
        std::fputs(
            "vexa-picture: --frames writes into a folder (a name ending in /), a name with %d, "
            "or a .mp4, .webm or .gif video\n",
            stderr);
        return 2;
    }
    if (o.fpsGiven && !output.isVideo()) {
        std::fputs("vexa-picture: --fps is for videos (.mp4, .webm, .gif)\n", stderr);
        return 2;
    }
    std::string ffmpeg;
    if (output.isVideo()) {
        // Looked for before the scene is prepared, so that a lack of ffmpeg is reported at once
        // and not after what may be millions of rotation steps.
        ffmpeg = FfmpegVideo::find();
        if (ffmpeg.empty()) {
            std::fprintf(stderr, "vexa-picture: making a %s video needs ffmpeg: install the Debian package ffmpeg\n",
                         output.videoFormat());
            return 1;
        }
    }

    CVexaView view;
    prepare(view, o);
    if (o.frames == 0) return writePicture(view, o);

    // Ctrl+C and a polite kill end the run cleanly; a vanished ffmpeg shows
    // as a failed write rather than killing us.
    struct sigaction action {};
    // The structure starts zeroed, so SA_RESTART is off: a blocking system call that one of these
    // signals interrupts can fail with EINTR instead of resuming.
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // A reference, so each write below reads what the latest DrawScene left in the view's own
    // surface.
    const PixelBuffer& surface = view.surface();
    std::unique_ptr<FrameWriter> writer;
    // When this fails, writer stays empty and done is false. The loop and the commit are then
    // skipped, and the error paths test writer before they call abandon.
    Outcome done = beginWriter(output, ffmpeg, surface, o, writer);
    ProgressBar progress(o.frames, !o.quiet && isatty(STDERR_FILENO));
    using Clock = std::chrono::steady_clock;
    Clock::duration drawing{}, writing{};
    const Clock::time_point start = Clock::now();
    for (long k = 0; done && k < o.frames && !g_stop; ++k) {
        const Clock::time_point t0 = Clock::now();
        // Frame 0 shows the scene as prepare left it, so N frames take N - 1 more steps: --steps
        // 50 --frames 3 shows the scene after 50, 51 and 52 steps.
        if (k > 0) view.RotateStep();
        view.DrawScene();
        const Clock::time_point t1 = Clock::now();
        done = writer->write(k, surface.data(), surface.width(), surface.height());
        writing += Clock::now() - t1;
        drawing += t1 - t0;
        progress.update(k + 1);
    }
    // The commit puts the finished output in place, so it runs only when each write succeeded and
    // no signal has come. Its time is counted as writing.
    if (done && !g_stop) {
        const Clock::time_point t = Clock::now();
        done = writer->commit();
        writing += Clock::now() - t;
    }
    progress.finish();
    // Tested before done, because a run that was stopped may also have a failed write; it is then
    // reported as interrupted, with the signal's exit status.
    if (g_stop) {
        if (writer) writer->abandon();
        return interrupted();
    }
    if (!done) {
        if (writer) writer->abandon();
        std::fprintf(stderr, "vexa-picture: %s; nothing was written\n", done.why().c_str());
        return 1;
    }
    if (!o.quiet && isatty(STDERR_FILENO)) {
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        // Counted from just before the first frame to after the commit. The drawing share includes
        // the rotation steps, since t0 is taken ahead of RotateStep.
        const double total = seconds(Clock::now() - start);
        std::fprintf(stderr, "%ld frames in %.2f s (%.1f fps): drawing %.2f s, %s %.2f s\n", o.frames, total,
                     static_cast<double>(o.frames) / total, seconds(drawing), writer->writingWork(), seconds(writing));
    }
    return 0;
}
