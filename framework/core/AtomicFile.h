#pragma once
// Replaces a file all at once, for documents and settings alike. The new
// bytes go to a hidden temporary file in the same folder, are flushed to
// disk and renamed over the target, so a reader sees the old file or the new
// one, never a part; on any failure the old file is left as it was and the
// temporary file is removed. A symbolic link is saved through: the file it
// names is replaced and the link stays. A replaced file keeps its permission
// bits; a new one gets `newFileMode` less the umask.
#include "Outcome.h"

#include <sys/types.h>

#include <cstddef>
#include <string>

class AtomicFile {
public:
    explicit AtomicFile(std::string path, mode_t newFileMode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. Fails when the target is a folder or
    // another file that is not a regular one (a device or a pipe is never
    // replaced by a regular file), or when the folder cannot be written.
    Outcome open();
    // The temporary file's name, for a writer that opens files by name; empty
    // before open() and after commit().
    const std::string& temporaryPath() const { return temp_; }
    // The temporary file's descriptor, for the caller to write to; -1 before
    // open() and after commit().
    int fd() const { return fd_; }
    // Writes all of `data` to the temporary file.
    Outcome write(const void* data, std::size_t size);
    // Gives the temporary file the target's permissions, flushes it and
    // renames it over the target. When any step fails the target is
    // untouched. A step's failure says why in words ("Permission denied").
    Outcome commit();

    // The file that is replaced: the path given, with links followed.
    const std::string& target() const { return target_; }

    // Does open(), write() and commit() in one go.
    static Outcome replace(const std::string& path, const std::string& data, mode_t newFileMode);

private:
    std::string target_;
    std::string temp_;
    mode_t newFileMode_;
    int fd_ = -1;
};

// Writes all of `size` bytes to `fd`, going on after interruptions; false on
// an error or when nothing more can be written. Makes only async-signal-safe
// calls, so it may run between fork and exec.
bool WriteAll(int fd, const void* data, std::size_t size);
