/*
 * Loads an INI file into a map of sections, answers and changes values in memory, and writes the
 * whole map back on request. Loading goes line by line, drops what it cannot parse and tells
 * through FileState that something was lost. Changes stay in memory until save is called. Values
 * pass through escape on the way out and unescape on the way in, so those two must change
 * together. load, moveAside and save each replace outcome_ with their own result.
 */
#include "SettingsStore.h"

#include "Afx.h"
#include "AtomicFile.h"
#include "PathNames.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// A registry key or application name becomes one folder or file name: no
// separators, and never "." or "..".
std::string pathComponent(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\0') c = '_';
    // The prefix keeps the result a real name of its own: "" becomes "_" and ".." becomes "_..",
    // while "a/b" has already become "a_b".
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

// The base folder for settings: XDG_CONFIG_HOME first, then HOME, then the home folder in the
// effective user's password entry, and /tmp as the last resort. A relative path in either variable
// is ignored, so neither can tie the result to the working folder.
std::string configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::geteuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config";
}

// The length of the UTF-8 sequence starting at s[i], or 0 when the bytes
// there are not one (a stray continuation byte, an overlong or cut-off form).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
    // nothing above 0xF4 starts a character, so these all give 0.
    if (c < 0x80)
        return 1;
    else if (c >= 0xC2 && c <= 0xDF)
        extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
        extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
        extra = 3;
    else
        return 0;
    // The last byte needed is s[i + extra]. A two-byte form starting at index 4 of a five-byte
    // text gives 4 + 1 >= 5 and counts as cut off.
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return extra + 1;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Values are kept on one line of UTF-8 text: backslash, line breaks, tabs,
// a leading or trailing blank, control characters and bytes that are not
// part of a UTF-8 sequence are escaped, so any value reads back as written.
std::string escape(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        const auto byte = static_cast<unsigned char>(c);
        // load trims blanks around each value, so a blank at either end must be escaped to
        // survive; inner blanks stay as they are. " a b " is written as "\sa b\s".
        const bool edge = i == 0 || i + 1 == value.size();
        const std::size_t length = utf8Length(value, i);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && edge) {
            out += "\\s";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            // The high half of the byte comes first: 0x1B gives digits 1 and 11, written as \x1B.
            // Line breaks and tabs never get here, as the branches above give them their short
            // forms.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            // A valid sequence is copied whole and stepped over at once; going on by one byte
            // would meet its continuation bytes next and escape them as strays.
            out.append(value, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The reverse of escape. It fails on a backslash at the very end, an unknown letter or \x without
// two hex digits; `out` then holds only the part decoded so far and must not be used.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case 'x': {
            const int high = i + 1 < in.size() ? hexDigit(in[i + 1]) : -1;
            const int low = i + 2 < in.size() ? hexDigit(in[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            // \x4A gives 4 * 16 + 10 = 74. Adding 2 leaves i on the last digit, and the loop's own
            // step moves past it.
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Creates a folder after its missing parents, going up through FolderOf until it meets a folder
// that exists, the root or ".". On failure errno holds the reason, which save reads right after
// the call.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (!makeFolders(paths::FolderOf(folder))) return false;
    // Another process may create the folder between the stat above and this call, so EEXIST counts
    // as success.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string SettingsStore::pathFor(const std::string& registryKey, const std::string& appName) {
    return configHome() + "/" + pathComponent(registryKey) + "/" + pathComponent(appName) + ".ini";
}

SettingsStore::FileState SettingsStore::load() {
    sections_.clear();
    outcome_ = Outcome::ok();
    if (path_.empty()) return FileState::Missing;
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here; the
    // regular-file check below then turns it away.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file, or a plain file where a folder on the way should be:
        // either way there is nothing to read and nothing to keep.
        if (errno == ENOENT || errno == ENOTDIR) return FileState::Missing;
        outcome_ = Outcome::failed(std::strerror(errno));
        return FileState::Unreadable;
    }
    struct stat st {};
    std::string text;
    // Asking the open descriptor, not the path, makes sure that the file checked is the one that
    // is read.
    bool readable = ::fstat(fd, &st) == 0;
    if (!readable) outcome_ = Outcome::failed(std::strerror(errno));
    if (readable && !S_ISREG(st.st_mode)) {
        readable = false;
        outcome_ = Outcome::failed(S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
    }
    bool whole = readable && static_cast<std::size_t>(st.st_size) <= kMaxFileSize;
    if (whole) {
        // Read at most one byte past the limit: a file that grew meanwhile is
        // still refused without reading it all.
        text.resize(kMaxFileSize + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readable = whole = false;
                outcome_ = Outcome::failed(std::strerror(errno));
            }
            // Zero means the end of the file. A read may also return fewer bytes than asked for,
            // hence the loop.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        whole = whole && got <= kMaxFileSize;
    }
    ::close(fd);
    if (!readable) return FileState::Unreadable;
    // A huge or binary file is no settings file: none of it is read.
    if (!whole || text.find('\0') != std::string::npos) return FileState::Damaged;

    bool damaged = false;
    std::string section;
    bool inSection = false;
    // A byte order mark, as some editors write, is no part of the first line.
    std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // The '\r' of a CRLF line end has to go before trimming, because trim stops at anything
        // but blanks and tabs.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Values under a header that cannot be read belong to no known
            // section: they are left out with it.
            inSection = line.size() >= 2 && line.back() == ']';
            damaged = damaged || !inSection;
            // A header that occurs twice continues the same section, and a name repeated there
            // keeps its last readable value.
            if (inSection) section = std::string(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto eq = line.find('=');
        const std::string_view name = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        std::string value;
        // Only the first '=' splits the line, so a value may contain more of them; a line without
        // one has an empty name and counts as damage. Trimming comes before unescaping, so that
        // blanks written as \s are kept.
        if (inSection && !name.empty() && unescape(trim(line.substr(eq + 1)), value))
            sections_[section][std::string(name)] = value;
        else
            damaged = true;
    }
    return damaged ? FileState::Damaged : FileState::Read;
}

Outcome SettingsStore::moveAside(std::string& aside) {
    // With the links followed first, the file itself is renamed within its own folder and the link
    // is left in place.
    const std::string file = paths::FollowLinks(path_);
    for (int number = 1; number < 100; ++number) {
        std::string name = file + ".bad";
        if (number > 1) name.append(".").append(std::to_string(number));
        // The check for a taken name and the rename are one step here, so an earlier .bad file is
        // not overwritten even if it appears at this moment. The numbers go up to 99.
        bool moved = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
        if (!moved && errno == EEXIST) continue;
        // A file system without the no-replace rename: look first.
        if (!moved && errno == EINVAL) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) == 0) continue;
            moved = ::rename(file.c_str(), name.c_str()) == 0;
        }
        if (!moved) return outcome_ = Outcome::failed(std::strerror(errno));
        aside = name;
        return outcome_ = Outcome::ok();
    }
    return outcome_ = Outcome::failed("too many files of that name");
}

Outcome SettingsStore::save() {
    if (path_.empty()) return outcome_ = Outcome::failed("there is no settings file");
    const std::string folder = paths::FolderOf(paths::FollowLinks(path_));
    if (!makeFolders(folder)) return outcome_ = Outcome::failed(std::strerror(errno));
    std::string text;
    for (const auto& [section, values] : sections_) {
        if (values.empty()) continue;
        text += "[" + section + "]\n";
        for (const auto& [name, value] : values)
            text += name + "=" + escape(value) + "\n";
        text += "\n";
    }
    // Private to the user, like the rest of the folder.
    return outcome_ = AtomicFile::replace(path_, text, 0600);
}

Outcome SettingsStore::removeFileAndEmptyFolder() const {
    if (path_.empty()) return Outcome::ok();
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return Outcome::failed(std::strerror(errno));
    const std::string folder = paths::FolderOf(path_);
    // rmdir refuses a folder that still holds something, which is how other files there are kept.
    // Any further failure is only traced, since the settings file itself is already gone.
    if (::rmdir(folder.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
        AfxTrace("settings: folder %s left in place: %s\n", folder.c_str(), std::strerror(errno));
    return Outcome::ok();
}

std::optional<std::string> SettingsStore::get(const std::string& section, const std::string& name) const {
    const auto s = sections_.find(section);
    if (s == sections_.end()) return std::nullopt;
    const auto v = s->second.find(name);
    if (v == s->second.end()) return std::nullopt;
    return v->second;
}

int SettingsStore::getInt(const std::string& section, const std::string& name, int fallback) const {
    const auto value = get(section, name);
    if (!value || value->empty()) return fallback;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would look like a new one.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value->c_str(), &end, 10);
    // The whole text must be a number: "12px" stops at 'p' and gives the fallback. Where long has
    // 64 bits, 3000000000 parses but fails the range test.
    if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

void SettingsStore::set(const std::string& section, const std::string& name, const std::string& value) {
    sections_[section][name] = value;
}

void SettingsStore::clearSection(const std::string& section) { sections_.erase(section); }
