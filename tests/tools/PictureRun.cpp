/*
 * Starts programs as child processes and collects their output and exit status, and gives the
 * tests folders and files to run them on. PictureRun::run() reads the settings before and just
 * after the fork, then stays in a poll loop that both gathers standard error and decides when to
 * send signals. RunProgram is the simpler form: it reads standard output until it ends, with no
 * time limit. Both close the parent's write end before reading and reap the child afterwards.
 */
#include "PictureRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Blocks until the child is done. If no pipe or pseudo-terminal can be opened, status keeps the
// value it had; err is appended to, not cleared.
PictureRun& PictureRun::run() {
    int readEnd = -1, writeEnd = -1;
    if (onTerminal) {
        if (openpty(&readEnd, &writeEnd, nullptr, nullptr, nullptr) != 0) return *this;
    } else {
        int fds[2];
        if (pipe(fds) != 0) return *this;
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    std::vector<std::string> argv = {VEXA_PICTURE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = fork();
    if (child == 0) {
        dup2(writeEnd, 2);
        close(readEnd);
        close(writeEnd);
        // Only standard error is collected; input and normal output go to /dev/null.
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (!path.empty()) setenv("PATH", path.c_str(), 1);
        // Both the ignored signal and the limit survive execv, so they reach the program without
        // touching the test process.
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // _exit skips the exit handlers and stream buffers copied from the test process; 127 marks
        // a program that could not be started.
        _exit(127);
    }
    // While the parent held this end open, the read below would never see the end of a pipe.
    close(writeEnd);
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    char buffer[4096];
    while (true) {
        pollfd p{readEnd, POLLIN, 0};
        // The 20 ms timeout lets the time checks below run even when the child prints nothing.
        poll(&p, 1, 20);
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(readEnd, buffer, sizeof buffer);
            if (n > 0) {
                err.append(buffer, static_cast<size_t>(n));
                continue;
            }
            break;  // end of file (a pty reports EIO when the child is gone)
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (!signalled && signalAfterMs >= 0 && ms.count() >= signalAfterMs
            && (signalWhenExists.empty() || FileExists(signalWhenExists))) {
            kill(child, SIGINT);
            signalled = true;
        }
        // A child still running after two minutes is killed, which ends the loop and gives status
        // 137, 128 + 9.
        if (ms.count() > 120000) kill(child, SIGKILL);
    }
    close(readEnd);
    int raw = 0;
    waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return *this;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-picture-test.XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::list(const std::string& sub) const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list instead of an exception. Directory order
    // is unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? path_ : path_ + "/" + sub, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text, int mode) {
    // The temporary stream closes at the end of this statement, so the text is written before
    // chmod, which sets the mode regardless of the umask.
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), static_cast<mode_t>(mode));
}

std::string RunProgram(const std::vector<std::string>& argv, int& status) {
    status = -1;
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        // execvp wants writable strings, so the pointers go to a copy that lives until the call.
        std::vector<std::string> copy = argv;
        std::vector<char*> raw;
        for (std::string& a : copy)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // Reading to the end before waitpid matters: a child that fills the pipe would block while the
    // parent waited for it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return out;
}
