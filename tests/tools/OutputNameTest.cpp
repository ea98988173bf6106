// How vexa-picture reads an output name.
#include "OutputName.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputName, KindFolderAndFrameNames) {
    using Kind = OutputName::Kind;
    // The kind follows the ending in any letter case, but a %d comes first: "%d.mp4" names frames,
    // not a video. Trailing slashes are dropped from a folder, a bare name lies in ".", and "%%"
    // stands for one percent sign, so "100%%-%d.png" gives "100%-7.png" for frame 7.
    const struct {
        const char* name;
        Kind kind;
        const char* folder;
        const char* frame7;  // frame 7's file name, for frame outputs
    } cases[] = {
        {"out.png", Kind::Picture, ".", ""},
        {"a/b/out.PNG", Kind::Picture, "a/b", ""},
        {"/abs.png", Kind::Picture, "/", ""},
        {"turn.mp4", Kind::Mp4, ".", ""},
        {"x/turn.WebM", Kind::WebM, "x", ""},
        {"turn.gif", Kind::Gif, ".", ""},
        {"frames/", Kind::Folder, "frames", "frame-00007.png"},
        {"frames///", Kind::Folder, "frames", "frame-00007.png"},
        {"f/shot-%d.png", Kind::Pattern, "f", "shot-7.png"},
        {"shot-%04d.png", Kind::Pattern, ".", "shot-0007.png"},
        {"%3d.png", Kind::Pattern, ".", "  7.png"},
        {"100%%-%d.png", Kind::Pattern, ".", "100%-7.png"},
        {"%d.mp4", Kind::Pattern, ".", "7.mp4"},
    };
    for (const auto& c : cases) {
        OutputName output;
        const Outcome parsed = output.parse(c.name);
        // Stops at a failed parse, since the checks below read what parse() stored.
        ASSERT_TRUE(parsed) << c.name << ": " << parsed.why();
        EXPECT_EQ(output.kind(), c.kind) << c.name;
        EXPECT_EQ(output.folder(), c.folder) << c.name;
        if (output.isFrames()) {
            EXPECT_EQ(output.frameFileName(7), c.frame7) << c.name;
        }
    }
}

TEST(OutputName, RefusesWhatIsNotOneNumber) {
    // Anything but one %d is refused rather than handed to a formatter.
    for (const char* name : {"", "a-%s.png", "%d-%d.png", "%n.png", "x%", "%5.png", "d%/x-%d.png", "%99999d.png"}) {
        OutputName output;
        const Outcome parsed = output.parse(name);
        EXPECT_FALSE(parsed) << name;
        // A refusal must also carry a reason to show the user.
        EXPECT_FALSE(parsed.why().empty()) << name;
    }
}

}  // namespace
