/*
 * Writes one file under a hidden temporary name and renames it when it is complete. The order is
 * create, write as often as needed, then commit; abandon or the destructor removes a temporary
 * that never got its name. `temporary_` is non-empty just as long as there is such a file to
 * remove.
 */
#include "FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// "a/b.png" gives "a", "/b.png" gives "/", and "b.png" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const void* data, std::size_t size, const volatile int* stop) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR && !(stop && *stop)) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileOutput::create(const std::string& finalPath, std::string& error) {
    abandon();
    final_ = finalPath;
    const std::string folder = FolderOf(finalPath);
    const std::size_t slash = finalPath.rfind('/');
    const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    // The same folder means the same file system, without which rename cannot replace the file in
    // one step.
    std::string pattern = (folder == "/" ? "/" : folder + "/") + "." + base + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        return false;
    }
    temporary_ = buffer.data();
    // mkostemp makes the file 0600; a picture is as readable as any file the
    // user makes.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return true;
}

bool FileOutput::write(const void* data, std::size_t size, std::string& error) {
    if (WriteAll(fd_, data, size)) return true;
    error = "cannot write " + final_ + ": " + std::strerror(errno);
    return false;
}

bool FileOutput::commit(std::string& error) {
    // The data is flushed before the rename; after a crash the final name could otherwise stand
    // for a file with missing contents.
    if (fsync(fd_) != 0 || close(fd_) != 0) {
        fd_ = -1;
        error = "cannot write " + final_ + ": " + std::strerror(errno);
        return false;
    }
    fd_ = -1;
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        error = "cannot replace " + final_ + ": " + std::strerror(errno);
        return false;
    }
    // From here abandon finds nothing to remove. After a failed rename the name is kept, so that
    // abandon still deletes the temporary.
    temporary_.clear();
    return true;
}

void FileOutput::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}
