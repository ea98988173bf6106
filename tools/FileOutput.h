#pragma once
// Writing an output so that nothing half-written ever sits under its final
// name: the data goes to a temporary name in the same folder (created
// exclusively, so no existing file or link is followed), is flushed to disk,
// and only then renamed over the final name. A temporary that is not
// committed is removed.
#include <string>

class FileOutput {
public:
    FileOutput() = default;
    ~FileOutput() { abandon(); }
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Creates the temporary for `finalPath` ("folder/.name.XXXXXX"); false
    // with `error` set (naming the folder and the reason) when it cannot.
    bool create(const std::string& finalPath, std::string& error);
    const std::string& temporaryPath() const { return temporary_; }
    int fd() const { return fd_; }

    // Writes all of `size` bytes; false with `error` (a full disk, ...).
    bool write(const void* data, std::size_t size, std::string& error);
    // Flushes, closes and renames the temporary to the final name.
    bool commit(std::string& error);
    // Closes and removes the temporary, if any.
    void abandon();

private:
    std::string final_, temporary_;
    int fd_ = -1;
};

// Writes `size` bytes to `fd`, going on after interruptions; false with errno
// set when the write fails. `stop` (may be null) is checked when a write is
// interrupted, so that Ctrl+C ends a write that would block.
bool WriteAll(int fd, const void* data, std::size_t size, const volatile int* stop = nullptr);
// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path);
