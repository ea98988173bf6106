// Videos through ffmpeg: the real one when it is installed, and stand-ins
// that fail the ways a real one can.
#include "PictureRun.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A status other than 0 counts as no ffmpeg, whether it is missing or cannot run.
bool HaveFfmpeg() {
    int status = 0;
    RunProgram({"ffmpeg", "-version"}, status);
    return status == 0;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would go on.
#define REQUIRE_FFMPEG()                                                                    \
    if (!HaveFfmpeg()) {                                                                    \
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg); videos untested"; \
    }

// The frames are counted by decoding the stream, not read from a header that could claim more than
// the file holds. With csv=p=0 the output is the bare number, so "12" becomes 12. A failed ffprobe
// gives -1, which can equal no real count.
int CountFrames(const std::string& video) {
    int status = 0;
    const std::string out = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                        "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", video},
                                       status);
    return status == 0 ? std::atoi(out.c_str()) : -1;
}

TEST(Video, EachFormatHoldsEveryFrame) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    for (const char* name : {"turn.mp4", "turn.webm", "turn.gif"}) {
        PictureRun run{{"--dim", "5", "--frames", "12", "--color-by-axis", folder / name}};
        ASSERT_EQ(run.run().status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(CountFrames(folder / name), 12) << name;
    }
    // The exact list also proves that no temporary file stays beside the three videos.
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"turn.gif", "turn.mp4", "turn.webm"}));
}

// A GIF keeps every colour of the scene, so its frames can be compared with
// pictures exactly.
TEST(Video, GifFrameKIsThePictureAfterKSteps) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    PictureRun run{{"--dim", "4", "--seed", "5", "--frames", "8", "--color-by-axis", folder / "turn.gif"}};
    ASSERT_EQ(run.run().status, 0) << run.err;
    // The first and the last of the 8 frames: an extra or missing step anywhere in the run would
    // show at frame 7.
    for (int k : {0, 7}) {
        const std::string frame = folder / ("frame" + std::to_string(k) + ".png");
        int status = 0;
        // The filter lets only frame k through. The comma inside eq() is escaped because a bare
        // one would end the filter in ffmpeg's syntax.
        RunProgram({"ffmpeg", "-v", "error", "-i", folder / "turn.gif", "-vf",
                    "select=eq(n\\," + std::to_string(k) + ")", "-frames:v", "1", frame},
                   status);
        ASSERT_EQ(status, 0);
        const std::string picture = folder / ("picture" + std::to_string(k) + ".png");
        // Same dimension, seed and colours as the video, so only the number of steps decides
        // whether the two pictures agree.
        PictureRun single{{"--dim", "4", "--seed", "5", "--steps", std::to_string(k), "--color-by-axis", picture}};
        ASSERT_EQ(single.run().status, 0) << single.err;
        // Both images are brought to one format first, so that the comparison is about pixels and
        // not about how each file stores them.
        const QImage a = QImage(QString::fromStdString(frame)).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
        // Two null images compare equal, so without this check two unreadable files would pass.
        ASSERT_FALSE(a.isNull() || b.isNull()) << "frame " << k;
        EXPECT_TRUE(a == b) << "frame " << k;
    }
}

TEST(Video, FullDiskLeavesNoVideo) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    // An older file under the same name must survive the failed run unchanged.
    WriteFile(folder / "turn.mp4", "mine");
    PictureRun run{{"--dim", "6", "--frames", "30", folder / "turn.mp4"}};
    // The limit on file size plays the full disk: 30 frames must not fit in 20000 bytes, or the
    // run would succeed and the test would fail.
    run.fileSizeLimit = 20000;
    run.run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(folder.list(), std::vector<std::string>{"turn.mp4"});
    EXPECT_EQ(ReadFile(folder / "turn.mp4"), "mine");
}

// Stand-ins for ffmpeg: each writes something to its output (the last
// argument) and then fails in its own way.
TEST(Video, FfmpegFailuresLeaveNothingUnderTheName) {
    // In order: an error exit after a message, a death by signal after 100000 bytes of input, an
    // input closed unread, and a clean exit that leaves the output empty. `says` is a part of the
    // message expected for each. The third asks only for "ffmpeg", so it accepts both the message
    // of a failed write and that of a failed commit.
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"echo 'Invalid data found when processing input' >&2; exit 1", "ffmpeg exited with status 1"},
        {"head -c 100000 >/dev/null; kill -9 $$", "killed by signal 9"},
        {"exec 0<&-; sleep 1; exit 1", "ffmpeg"},  // gone before it read anything
        {"cat >/dev/null; : > \"$out\"; exit 0", "wrote nothing"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        // The loop runs over all arguments and leaves the last one in `out`, which is the
        // /dev/fd/3 that FfmpegVideo::begin puts at the end.
        WriteFile(folder / "ffmpeg",
                  std::string("#!/bin/sh\nfor a; do out=$a; done\necho partial > \"$out\"\n") + c.script + "\n", 0755);
        WriteFile(folder / "turn.webm", "mine");
        PictureRun run{{"--dim", "6", "--frames", "40", folder / "turn.webm"}};
        // The scratch folder comes first, so the script is found before an installed ffmpeg; the
        // other two folders supply head, sleep and cat.
        run.path = folder.path() + ":/usr/bin:/bin";
        run.run();
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.script << ": " << run.err;
        EXPECT_EQ(folder.list(), (std::vector<std::string>{"ffmpeg", "turn.webm"})) << c.script;
        EXPECT_EQ(ReadFile(folder / "turn.webm"), "mine") << c.script;
    }
}

TEST(Video, InterruptStopsFfmpegAndLeavesNothing) {
    ScratchFolder folder;
    // The exec makes cat take over the shell's process, so the SIGTERM that abandon sends reaches
    // the very process that reads the pipe.
    WriteFile(folder / "ffmpeg", "#!/bin/sh\nfor a; do out=$a; done\necho partial > \"$out\"\nexec cat >/dev/null\n",
              0755);
    // Far more frames than can be written in 300 ms, so the signal arrives while the run is still
    // going.
    PictureRun run{{"--dim", "6", "--frames", "1000000", folder / "turn.mp4"}};
    run.path = folder.path() + ":/usr/bin:/bin";
    run.signalAfterMs = 300;
    run.run();
    // 130 is the shell's convention for an end by SIGINT: 128 + 2.
    EXPECT_EQ(run.status, 130);
    EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
    EXPECT_EQ(folder.list(), std::vector<std::string>{"ffmpeg"});
}

}  // namespace
