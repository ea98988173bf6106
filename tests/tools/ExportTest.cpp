// vexa-picture end to end: frames equal pictures, bad options are refused,
// and a run that fails or is interrupted leaves nothing behind.
#include "PictureRun.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converting both sides to one format matters because QImage equality also compares formats, so
// two files with the same picture could otherwise differ. A file that cannot be read gives a null
// image.
QImage Load(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// Takes its first list by value, so a row of the table stays as it is and can start several
// command lines.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Frame k of a run is the picture after k steps, in one colour or by axis.
TEST(Export, FrameKIsThePictureAfterKSteps) {
    const struct {
        std::vector<std::string> scene;
        int steps;  // before the first frame
    } cases[] = {
        {{"--dim", "4", "--seed", "3"}, 0},
        {{"--dim", "7", "--seed", "9", "--color-by-axis"}, 20},
    };
    // Runs the same scene once as a sequence and then once per chosen k as a single picture. With
    // 20 steps before the first frame, frame 5 must equal the picture made with --steps 25.
    for (const auto& c : cases) {
        ScratchFolder folder;
        PictureRun frames{With(c.scene, {"--steps", std::to_string(c.steps), "--frames", "6", folder / "frames/"})};
        ASSERT_EQ(frames.run().status, 0) << frames.err;
        // Frames are numbered from 0, so six of them end at frame-00005.png; a leftover temporary
        // file in the folder would also break this count.
        EXPECT_EQ(folder.list("frames").size(), 6u);
        const QImage first = Load(folder / "frames/frame-00000.png");
        // The first frame, the one after it and the last of the six.
        for (int k : {0, 1, 5}) {
            char singleName[32];
            std::snprintf(singleName, sizeof singleName, "k%d.png", k);
            const std::string single = folder / singleName;
            PictureRun picture{With(c.scene, {"--steps", std::to_string(c.steps + k), single})};
            ASSERT_EQ(picture.run().status, 0) << picture.err;
            char name[32];
            std::snprintf(name, sizeof name, "frames/frame-%05d.png", k);
            const QImage frame = Load(folder / name);
            // Two null images compare equal, so without this check two unreadable files would pass
            // as the same picture.
            ASSERT_FALSE(frame.isNull()) << name;
            EXPECT_TRUE(frame == Load(single)) << "frame " << k;
            // Frame 0 is `first` itself; the later ones must differ from it, or a scene that
            // stands still would pass the comparison above.
            if (k > 0) {
                EXPECT_FALSE(frame == first) << "frame " << k << " did not turn";
            }
        }
    }
}

TEST(Export, PatternNamesTheFrames) {
    ScratchFolder folder;
    PictureRun run{{"--frames", "3", "--quiet", folder / "shot-%03d.png"}};
    ASSERT_EQ(run.run().status, 0) << run.err;
    // The list is sorted and complete, so this checks the numbering from 0, the padding to three
    // digits and that no other file is left.
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"shot-000.png", "shot-001.png", "shot-002.png"}));
    EXPECT_EQ(run.err, "");
}

TEST(Export, BadOptionsAreRefusedBeforeAnythingIsWritten) {
    ScratchFolder folder;
    // Each row is a command line and a part of the message it must give. The texts are fragments,
    // so the wording around them may change freely.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frames", "0", "f/"}, "--frames must be"},
        {{"--frames", "ten", "f/"}, "--frames must be"},
        {{"--frames", "-3", "f/"}, "--frames must be"},
        {{"--frames", "5", "--fps", "0", "v.gif"}, "--fps must be"},
        {{"--frames", "5", "--fps", "25", "f/"}, "--fps is for videos"},
        {{"--frames", "5", "one.png"}, "--frames writes into a folder"},
        {{"f/"}, "needs --frames"},
        {{"v.mp4"}, "needs --frames"},
        {{"--frames", "5", "a-%s.png"}, "only %d"},
        {{"--frames", "5", "a-%d-%d.png"}, "more than one %d"},
        {{"--dim", "15", "x.png"}, "--dim must be 2..14"},
        {{"--frames"}, "--frames needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // Arguments with a dot or a final slash are output names and move into the scratch folder;
        // options and values such as "--fps" or "ten" pass unchanged. "f/" becomes a path inside
        // the folder, so a run that created it would show up in the list below. No argument may be
        // empty, since back() needs a character.
        for (const std::string& a : c.args)
            args.push_back(a.find('.') != std::string::npos || a.back() == '/' ? folder / a : a);
        PictureRun run{args};
        run.run();
        // Status 2 stands for a refused command line; runs that start and then fail give 1 in the
        // tests below.
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.says << " / got: " << run.err;
        EXPECT_TRUE(folder.list().empty()) << c.says;
    }
}

TEST(Export, MissingFfmpegIsOneLineNamingThePackage) {
    ScratchFolder folder;
    for (const char* name : {"v.mp4", "v.webm", "v.gif"}) {
        // The options themselves are valid here, so the lacking encoder is the only reason to
        // fail. Replacing PATH does not stop the child from starting, because run() executes it by
        // its own path.
        PictureRun run{{"--frames", "5", folder / name}};
        run.path = folder.path();  // an empty folder: no ffmpeg anywhere
        run.run();
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("Debian package ffmpeg"), std::string::npos) << run.err;
        // Counting newlines holds the message to exactly one complete line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(folder.list().empty()) << name;
    }
}

// A frame that does not fit on the disk fails the run: no frame appears, the
// temporary folder is gone, and a file of the user's that had the same name
// keeps its content.
TEST(Export, FullDiskLeavesNoFramesAndKeepsTheUsersFiles) {
    ScratchFolder folder;
    // This is the name the run would give its own first frame, so a frame put in place too early
    // would overwrite "mine".
    WriteFile(folder / "frame-00000.png", "mine");
    PictureRun run{{"--frames", "4", folder.path() + "/"}};
    // The limit applies to each file, not to their sum, so the test relies on a frame taking more
    // than 4096 bytes.
    run.fileSizeLimit = 4096;
    run.run();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    // list() includes dot files, so a hidden temporary folder left behind would fail this too.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"frame-00000.png"});
    EXPECT_EQ(ReadFile(folder / "frame-00000.png"), "mine");

    // The same for a single picture.
    WriteFile(folder / "one.png", "mine too");
    PictureRun single{{"--dim", "6", folder / "one.png"}};
    single.fileSizeLimit = 4096;
    single.run();
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(ReadFile(folder / "one.png"), "mine too");
    // Just the two files written by the test itself: the frame name from the first half and
    // one.png.
    EXPECT_EQ(folder.list().size(), 2u);
}

TEST(Export, UnwritableOrMissingFolderIsReported) {
    ScratchFolder folder;
    // A regular file, used below as if it were a folder, so that the path exists but nothing can
    // be created under it.
    WriteFile(folder / "plain-file", "x");
    const struct {
        std::string out;
        const char* says;
    } cases[] = {
        {"/proc/vexa-%d.png", "cannot write in /proc"},
        {"/proc/vexa-test.png", "cannot write /proc/vexa-test.png"},
        {folder / "missing/f-%d.png", "cannot write in"},
        {folder / "plain-file/f-%d.png", "is not a folder"},
    };
    for (const auto& c : cases) {
        // A pattern needs --frames and a plain picture name must go without it, so the arguments
        // depend on whether the name holds %d.
        PictureRun run{c.out.find("%d") == std::string::npos ? std::vector<std::string>{c.out}
                                                             : std::vector<std::string>{"--frames", "2", c.out}};
        run.run();
        EXPECT_EQ(run.status, 1) << c.out;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.out << ": " << run.err;
    }
    // The folder "missing" must not have been created on the way to the error.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"plain-file"});
}

TEST(Export, InterruptLeavesNothingBehind) {
    ScratchFolder folder;
    // A million frames keep the run busy until the signal comes; it cannot finish first and exit
    // with 0.
    PictureRun run{{"--dim", "8", "--frames", "1000000", folder / "out/"}};
    // Interrupt only once the run is under way (its output folder exists, so
    // its handler is in place): a loaded machine may take longer to start.
    run.signalAfterMs = 300;
    // Both conditions must hold: 300 ms have passed and the folder exists.
    run.signalWhenExists = folder / "out";
    run.run();
    // 130 is 128 + 2, SIGINT being 2. run() reports the same number for a child killed by the
    // signal and for one that exits with 130, so the message and the empty folder are what show
    // that the program handled it.
    EXPECT_EQ(run.status, 130);
    EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
    EXPECT_TRUE(folder.list().empty());  // the folder it made is gone too
}

TEST(Export, ProgressOnlyOnATerminalAndNotWhenQuiet) {
    ScratchFolder folder;
    // Standard error is a pipe here, so even without --quiet nothing may be printed.
    PictureRun piped{{"--frames", "3", folder / "a/"}};
    EXPECT_EQ(piped.run().status, 0);
    EXPECT_EQ(piped.err, "");
    PictureRun terminal{{"--frames", "3", folder / "b/"}};
    terminal.onTerminal = true;
    EXPECT_EQ(terminal.run().status, 0);
    // Searches for the final count only, since the terminal output may hold earlier progress as
    // well.
    EXPECT_NE(terminal.err.find("3/3 frames"), std::string::npos) << terminal.err;
    PictureRun quiet{{"--frames", "3", "--quiet", folder / "c/"}};
    quiet.onTerminal = true;
    EXPECT_EQ(quiet.run().status, 0);
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
