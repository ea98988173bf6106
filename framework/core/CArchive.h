#pragma once
// The stream a document serialises through: storing into a file being
// written, or loading from a file opened for reading.
#include <cstdio>
#include <string>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(int fd, Mode mode, std::string path) : fd_(fd), mode_(mode), path_(std::move(path)) {}
    bool IsStoring() const { return mode_ == store; }
    bool IsLoading() const { return mode_ == load; }
    int fileDescriptor() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    int fd_;
    Mode mode_;
    std::string path_;
};
