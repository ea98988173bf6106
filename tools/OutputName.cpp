/*
 * Decides from the output name alone, plus a look at whether it is an existing folder, what kind
 * of output is wanted. parse tests for a folder first, then for a number in the file name, and
 * last for a video ending; what remains is a single picture. For the two kinds with numbered
 * frames it also stores the text around the number and its width, from which frameFileName later
 * builds each name.
 */
#include "OutputName.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// Only `s` is lowered, so `tail` must be given in lower case: "TURN.MP4" ends in ".mp4".
bool endsWith(const std::string& s, const char* tail) {
    const std::string t = tail;
    if (s.size() < t.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char a = s[s.size() - t.size() + i];
        const char lower = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != t[i]) return false;
    }
    return true;
}

}  // namespace

Outcome OutputName::parse(const std::string& name) {
    name_ = name;
    if (name.empty()) return Outcome::failed("the output name is empty");
    struct stat info {};
    if (name.back() == '/' || (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        kind_ = Kind::Folder;
        folder_ = name;
        // "out//" becomes "out", while "/" alone stays, as the size test keeps the last character.
        while (folder_.size() > 1 && folder_.back() == '/')
            folder_.pop_back();
        // Frame 7 is then named "frame-00007.png".
        prefix_ = "frame-";
        suffix_ = ".png";
        width_ = 5;
        zeroPad_ = true;
        return Outcome::ok();
    }
    const std::size_t slash = name.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (folder_.find('%') != std::string::npos)
        return Outcome::failed("a %d goes in the file name, not in the folder: " + name);

    // Look for the one number in the file name; "%%" is a literal "%".
    std::string literal;
    bool found = false;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '%') {
            literal += file[i];
            continue;
        }
        if (i + 1 < file.size() && file[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        const bool zero = j < file.size() && file[j] == '0';
        int width = 0;
        // Stopping once the width reaches 100 keeps a long run of digits from overflowing the int.
        // "%999d" reads 999 and fails the limit of 20 below; "%1234d" stops at 123 and fails
        // because a digit follows and not a "d".
        while (j < file.size() && file[j] >= '0' && file[j] <= '9' && width < 100)
            width = width * 10 + (file[j++] - '0');
        if (j >= file.size() || file[j] != 'd' || width > 20 || found) {
            return Outcome::failed(found ? "the output name has more than one %d: " + name
                                         : "only %d (or %05d and the like) may follow a % in the output name: " + name);
        }
        found = true;
        // The text so far becomes the prefix, and collecting starts again for the suffix.
        // "a%%b%03d.png" gives the prefix "a%b", width 3 with zeros and the suffix ".png", so
        // frame 7 is "a%b007.png".
        prefix_ = literal;
        literal.clear();
        width_ = width;
        zeroPad_ = zero;
        i = j;
    }
    // The number wins over the ending: "x%d.gif" is a pattern of numbered frames, not a video.
    if (found) {
        kind_ = Kind::Pattern;
        suffix_ = literal;
        return Outcome::ok();
    }
    if (endsWith(file, ".mp4")) {
        kind_ = Kind::Mp4;
    } else if (endsWith(file, ".webm")) {
        kind_ = Kind::WebM;
    } else if (endsWith(file, ".gif")) {
        kind_ = Kind::Gif;
    } else {
        kind_ = Kind::Picture;
    }
    return Outcome::ok();
}

const char* OutputName::videoFormat() const {
    switch (kind_) {
    case Kind::Mp4: return "mp4";
    case Kind::WebM: return "webm";
    case Kind::Gif: return "gif";
    default: return "";
    }
}

std::string OutputName::frameFileName(long index) const {
    // Room enough: parse allows widths up to 20, and a 64-bit long needs at most 20 characters
    // with its sign.
    char number[32];
    // The width goes in as an argument for the "*", so no part of the user's name reaches the
    // format string. Without zero padding the gap is filled with spaces.
    std::snprintf(number, sizeof number, zeroPad_ ? "%0*ld" : "%*ld", width_, index);
    return prefix_ + number + suffix_;
}
