/*
 * Starts the program with an environment built from scratch and a temporary home, then polls for
 * its end and reads back what it wrote to standard error. The constructor makes the folder the
 * other methods depend on: standardError reads stderr.txt from it and the destructor deletes it.
 * waitExit stores the status once it has reaped the child, and the destructor uses that to tell
 * whether a process is left to kill.
 */
#include "VexaProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

VexaProcess::VexaProcess(const std::string& display, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment, const std::string& binary) {
    char pattern[] = "/tmp/vexa-e2e-XXXXXX";
    home_ = mkdtemp(pattern);
    const std::string runtime = home_ + "/runtime";
    mkdir(runtime.c_str(), 0700);
    std::vector<std::string> env = {
        "DISPLAY=" + display,
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + home_,
        "XDG_RUNTIME_DIR=" + runtime,
        "XDG_CONFIG_HOME=" + home_ + "/config",
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
    };
    // A sanitizer build of the program reads its settings from these; without
    // them it would miss the suppressions and the options the suite runs with.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    // A variable given again replaces the default; a name alone removes it.
    for (const std::string& extra : extraEnvironment) {
        const bool remove = extra.find('=') == std::string::npos;
        const std::string name = remove ? extra + "=" : extra.substr(0, extra.find('=') + 1);
        // The name keeps its '=' and must match at position 0, so "DISPLAY" becomes "DISPLAY=" and
        // removes "DISPLAY=:1" but not "WAYLAND_DISPLAY=wayland-0".
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (!remove) env.push_back(extra);
    }
    std::vector<std::string> args = {binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in args and env, so neither vector may change until the
    // spawn is done.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errFile = home_ + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // On failure pid_ is -1, which makes waitExit return at once and the destructor skip the kill.
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

VexaProcess::~VexaProcess() {
    // Once waitExit has reaped the child, its pid may belong to another process, so it must not be
    // signalled again.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // A sanitizer finding in the program fails the test that started it, even
    // one that never looks at the exit status.
    const std::string errors = standardError();
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (errors.find(mark) == std::string::npos) continue;
        ADD_FAILURE() << "vexa reported:\n" << errors;
        break;
    }
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

std::optional<int> VexaProcess::waitExit(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls answer from the stored status.
    if (status_ || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            // A child killed by SIGKILL (9) gives 137, one ended by an unhandled SIGTERM (15)
            // gives 143.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::string VexaProcess::standardError() const {
    std::ifstream in(home_ + "/stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
