// The default font as fontconfig finds it, and what happens when it finds none.
#include "gdi/GlyphFont.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned. If the variable was not set, old_ stays disengaged and the destructor
        // unsets it instead of leaving an empty value.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the caller's string must outlive this object: the destructor
    // reads it again.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(GlyphFont, FindsDejaVuSansThroughFontconfig) {
    GlyphFont font(13);
    ASSERT_TRUE(font.loaded());
    EXPECT_EQ(font.familyName(), "DejaVu Sans");
    EXPECT_GT(font.lineHeight(), 0);
    EXPECT_GT(font.textWidth("dim=2"), 0);
}

TEST(GlyphFont, AConfigurationWithoutFontsIsReportedAndDrawsNothing) {
    // A writable array, because mkstemp replaces the X's in place; afterwards it holds the path of
    // the created file.
    char name[] = "/tmp/vexa-fonts-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string noFonts = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ASSERT_EQ(::write(fd, noFonts.data(), noFonts.size()), static_cast<ssize_t>(noFonts.size()));
    ::close(fd);

    std::string said;
    {
        // Declared before font, so the variable is restored only after the font is destroyed, and
        // both happen before the file is unlinked.
        ScopedEnv config("FONTCONFIG_FILE", name);
        testing::internal::CaptureStderr();
        GlyphFont font(13);
        said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(font.loaded());
        EXPECT_EQ(font.familyName(), "");
        EXPECT_EQ(font.textWidth("dim=2"), 0);
        uint32_t pixels[4 * 4] = {};
        const PixelView surface{pixels, 4, 4, 4};
        EXPECT_TRUE(font.draw(surface, 0, 0, "dim=2", 0x008000).empty());
    }
    ::unlink(name);
    EXPECT_NE(said.find("no usable font was found through fontconfig"), std::string::npos) << said;
    // Only the constructor ran during the capture, so one newline means it complained once, on one
    // line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
