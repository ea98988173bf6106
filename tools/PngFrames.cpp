/*
 * Writes a run's frames as PNG files that appear under their final names only at commit. begin
 * makes a hidden folder inside the target folder, write puts each encoded frame there and notes
 * its name in `written_`, and commit flushes them all and renames them one by one. abandon deletes
 * the frames still listed in `written_`, then the hidden folder, and last the target folder if
 * begin made it.
 */
#include "PngFrames.h"

#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Outcome PngFrames::begin(const OutputName& output) {
    output_ = output;
    const std::string& folder = output.folder();
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        // Only a name of the Folder kind may create its folder, and only the last level of it; a
        // pattern such as "new/f%d.png" needs "new" to exist.
        if (errno != ENOENT || output.kind() != OutputName::Kind::Folder || mkdir(folder.c_str(), 0777) != 0)
            return Outcome::failed("cannot write in " + folder + ": " + std::strerror(errno));
        madeFolder_ = true;
    } else if (!S_ISDIR(info.st_mode)) {
        return Outcome::failed(folder + " is not a folder");
    }
    std::string pattern = (folder == "/" ? "" : folder) + "/.vexa-frames.XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
    if (!mkdtemp(pattern.data())) {
        // The message is built before abandon, whose own calls could change errno.
        Outcome failed = Outcome::failed("cannot write in " + folder + ": " + std::strerror(errno));
        abandon();
        return failed;
    }
    temporary_ = pattern;
    return Outcome::ok();
}

Outcome PngFrames::write(long index, const uint32_t* pixels, int width, int height) {
    const std::string name = output_.frameFileName(index);
    const std::string path = temporary_ + "/" + name;
    const std::string& bytes = encoder_.encode(pixels, width, height, width);
    // O_EXCL makes a second frame of the same name fail instead of overwriting the first.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Outcome::failed("cannot write " + path + ": " + std::strerror(errno));
    // Noted before the bytes are written, so that abandon also removes a frame that was cut short.
    written_.push_back(name);
    const bool ok = !bytes.empty() && WriteAll(fd, bytes.data(), bytes.size());
    // close may change errno, so the reason for a failed write is kept aside.
    const int saved = errno;
    if (close(fd) != 0 || !ok) {
        return Outcome::failed("cannot write " + output_.folder() + "/" + name + ": "
                               + std::strerror(ok ? errno : saved));
    }
    return Outcome::ok();
}

Outcome PngFrames::commit() {
    // Everything must be on the disk before any frame takes its final name.
    const int dir = open(temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // One syncfs flushes the whole file system, and with it all the frames, without an fsync for
    // each file.
    if (dir < 0 || syncfs(dir) != 0) {
        Outcome failed = Outcome::failed("cannot write in " + output_.folder() + ": " + std::strerror(errno));
        if (dir >= 0) close(dir);
        return failed;
    }
    close(dir);
    const std::string& folder = output_.folder();
    for (std::size_t i = 0; i < written_.size(); ++i) {
        const std::string from = temporary_ + "/" + written_[i];
        const std::string to = (folder == "/" ? "" : folder) + "/" + written_[i];
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            Outcome failed = Outcome::failed("cannot replace " + to + ": " + std::strerror(errno));
            // Frames already renamed leave the list and stay in the target folder. If the third of
            // 5 fails, i is 2: two names go, and abandon deletes the other three.
            written_.erase(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(i));
            return failed;
        }
    }
    written_.clear();
    rmdir(temporary_.c_str());
    temporary_.clear();
    // The folder now holds the finished frames, so a later abandon is not to touch it.
    madeFolder_ = false;
    return Outcome::ok();
}

void PngFrames::abandon() {
    if (!temporary_.empty()) {
        for (const std::string& name : written_)
            unlink((temporary_ + "/" + name).c_str());
        rmdir(temporary_.c_str());
    }
    written_.clear();
    temporary_.clear();
    // rmdir removes only an empty folder, so one that holds frames already renamed, or files from
    // elsewhere, stays. The hidden folder has to be gone first for the same reason.
    if (madeFolder_) rmdir(output_.folder().c_str());
    madeFolder_ = false;
}
