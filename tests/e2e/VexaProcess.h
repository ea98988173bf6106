#pragma once
// The real vexa binary started for a test, in a private home and runtime
// folder, with its standard error kept for the test to read.
#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class VexaProcess {
public:
    // `extraEnvironment` holds NAME=VALUE entries that replace the defaults
    // (an X display, the xcb platform) and bare NAMEs that remove one.
    // `binary` is the program to start: the one just built unless named.
    VexaProcess(const std::string& display, const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment = {}, const std::string& binary = VEXA_BINARY);
    ~VexaProcess();
    VexaProcess(const VexaProcess&) = delete;
    VexaProcess& operator=(const VexaProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status once it ended within `timeout` (a signal gives 128+n).
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    std::string standardError() const;
    const std::string& home() const { return home_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string home_;
};
