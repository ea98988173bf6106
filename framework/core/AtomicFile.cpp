/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target, so
 * readers find either the old contents or the new. The calls go open, write as often as needed,
 * then commit; replace runs all three. Until commit succeeds the target is untouched, and the
 * destructor removes the temporary file.
 */
#include "AtomicFile.h"

#include "PathNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take only part: of 10 bytes it may accept 4, and the loop then sends the other
        // 6. A result of 0 counts as failure, so the loop cannot spin forever.
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

AtomicFile::AtomicFile(std::string path, mode_t newFileMode)
    : target_(paths::FollowLinks(path)), newFileMode_(newFileMode) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

namespace {

Outcome systemError(int error) { return Outcome::failed(std::strerror(error)); }

}  // namespace

Outcome AtomicFile::open() {
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return Outcome::failed(S_ISDIR(existing.st_mode) ? "it is a folder" : "not a regular file");
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp puts the real name into temp, and temp_ is set only on success, so the destructor
    // never unlinks a file that was not created.
    std::string temp = paths::FolderOf(target_) + "/." + paths::BaseName(target_) + ".XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) return systemError(errno);
    temp_ = temp;
    return Outcome::ok();
}

Outcome AtomicFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) return systemError(EBADF);
    // A write that returns 0 sets no errno; clearing it first lets that case be reported as a full
    // disk.
    errno = 0;
    if (!WriteAll(fd_, data, size)) return systemError(errno ? errno : ENOSPC);
    return Outcome::ok();
}

Outcome AtomicFile::commit() {
    if (fd_ < 0) return systemError(EBADF);
    struct stat existing {};
    mode_t mode;
    if (::stat(target_.c_str(), &existing) == 0) {
        // An existing file keeps its permission bits, since mkostemp creates the temporary one for
        // its owner only.
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mode of 0666 with
        // mask 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = newFileMode_ & ~mask;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) return systemError(errno);
    const int fd = fd_;
    // Forgotten before closing, so the destructor does not close the descriptor a second time if
    // close fails.
    fd_ = -1;
    // A full disk may only show when the file is closed.
    if (::close(fd) != 0) return systemError(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return systemError(errno);
    temp_.clear();
    // Syncing the folder makes the rename itself durable. A failure here is ignored, as the file
    // has already been replaced.
    const std::string folder = paths::FolderOf(target_);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Outcome::ok();
}

Outcome AtomicFile::replace(const std::string& path, const std::string& data, mode_t newFileMode) {
    AtomicFile file(path, newFileMode);
    Outcome done = file.open();
    if (done) done = file.write(data.data(), data.size());
    if (done) done = file.commit();
    return done;
}
