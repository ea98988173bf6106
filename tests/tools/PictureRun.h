#pragma once
// Runs the built vexa-picture as a child process and collects what it did:
// its exit status and standard error, optionally under a file-size limit (a
// disk that fills up), with PATH replaced, on a terminal, or stopped by a
// signal after a while.
#include <string>
#include <utility>
#include <vector>

struct PictureRun {
    explicit PictureRun(std::vector<std::string> arguments) : args(std::move(arguments)) {}

    std::vector<std::string> args;
    std::string path;              // PATH for the child; empty: inherited
    long fileSizeLimit = -1;       // bytes; -1: none
    bool onTerminal = false;       // standard error on a pseudo-terminal
    int signalAfterMs = -1;        // send SIGINT this long after the start
    std::string signalWhenExists;  // ... but only once this path exists

    int status = -1;  // exit status, or 128 + signal
    std::string err;  // standard error

    PictureRun& run();
};

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder (dot files included), sorted.
    std::vector<std::string> list(const std::string& sub = "") const;

private:
    std::string path_;
};

bool FileExists(const std::string& path);
// Runs a program (argv[0] looked up on PATH) and returns its standard output;
// `status` gets its exit status.
std::string RunProgram(const std::vector<std::string>& argv, int& status);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, int mode = 0644);
