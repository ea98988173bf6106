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
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

std::string configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::geteuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config";
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Values are kept on one line: backslash, line breaks and a leading or
// trailing blank are escaped.
std::string escape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool edge = i == 0 || i + 1 == value.size();
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && edge)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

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
        default: return false;
        }
    }
    return true;
}

bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeFolders(paths::FolderOf(folder))) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string SettingsStore::pathFor(const std::string& registryKey, const std::string& appName) {
    return configHome() + "/" + pathComponent(registryKey) + "/" + pathComponent(appName) + ".ini";
}

bool SettingsStore::load() {
    sections_.clear();
    if (path_.empty()) return false;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) AfxTrace("settings: cannot read %s: %s\n", path_.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMaxFileSize;
    if (ok) {
        // Read at most one byte past the limit: a file that grew meanwhile is
        // still refused without reading it all.
        text.resize(kMaxFileSize + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        ok = ok && got <= kMaxFileSize;
    }
    ::close(fd);
    if (ok) ok = text.find('\0') == std::string::npos && validUtf8(text);

    std::map<std::string, std::map<std::string, std::string>> parsed;
    std::string section;
    bool inSection = false;
    std::size_t start = 0;
    while (ok && start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            ok = line.size() >= 2 && line.back() == ']';
            section = std::string(trim(line.substr(1, line.size() - 2)));
            inSection = true;
            continue;
        }
        const auto eq = line.find('=');
        const std::string_view name = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        std::string value;
        ok = inSection && !name.empty() && unescape(trim(line.substr(eq + 1)), value);
        if (ok) parsed[section][std::string(name)] = value;
    }
    if (!ok) {
        // Said in every build: the user's settings are being set aside.
        std::fprintf(stderr, "%s: %s is not a settings file; starting with defaults\n", program_invocation_short_name,
                     path_.c_str());
        std::fflush(stderr);
        return false;
    }
    sections_ = std::move(parsed);
    return true;
}

bool SettingsStore::save() const {
    if (path_.empty()) return false;
    const std::string folder = paths::FolderOf(path_);
    if (!makeFolders(folder)) {
        AfxTrace("settings: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    std::string text;
    for (const auto& [section, values] : sections_) {
        if (values.empty()) continue;
        text += "[" + section + "]\n";
        for (const auto& [name, value] : values)
            text += name + "=" + escape(value) + "\n";
        text += "\n";
    }
    // Private to the user, like the rest of the folder.
    std::string error;
    if (!AtomicFile::Replace(path_, text, 0600, error)) {
        AfxTrace("settings: cannot write %s: %s\n", path_.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool SettingsStore::removeFileAndEmptyFolder() const {
    if (path_.empty()) return true;
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return false;
    const std::string folder = paths::FolderOf(path_);
    if (::rmdir(folder.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
        AfxTrace("settings: folder %s left in place: %s\n", folder.c_str(), std::strerror(errno));
    return true;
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
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

void SettingsStore::set(const std::string& section, const std::string& name, const std::string& value) {
    sections_[section][name] = value;
}

void SettingsStore::clearSection(const std::string& section) { sections_.erase(section); }
