/*
 * Takes paths apart and resolves them, falling back on the path at hand when the system reports an
 * error. FolderOf also serves FollowLinks, as a relative link target counts from the folder of the
 * link.
 */
#include "PathNames.h"

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace paths {

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash: "/a" gives "/", while "/a/b" gives "/a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // Works on the text alone, so "/a/b/../c" becomes "/a/c" even if b is a link.
    return error ? path : absolute.lexically_normal().string();
}

std::string FollowLinks(const std::string& path) {
    // The same bound on a chain of links as the kernel's own.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        // A missing file also ends the walk, so a dangling link gives the name of its absent
        // target.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // Some file systems report size 0 for a link, hence the fallback size.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) > target.size()) return current;
        target.resize(static_cast<std::size_t>(length));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

}  // namespace paths
