/*
 * Runs a headless weston in a temporary runtime folder and turns its screenshots into pixel
 * arrays. The constructor sets ok_ only once the socket appears, and screenshot returns an empty
 * image without it. A screenshot passes through two helper programs, one that writes a PNG and one
 * that converts it to PPM, which ReadPpm then decodes. The destructor stops the server before it
 * deletes the folder they share.
 */
#include "WaylandSession.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Runs `argv` in `folder` with `env` and waits up to `timeout`; true when it
// ended with status 0.
bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
         std::chrono::milliseconds timeout) {
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes in the child alone; the test program keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child is still running, so the loop goes on
    // until it ends or the deadline passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A binary PPM (P6) file as 0x00RRGGBB pixels; empty when it is not one.
WindowImage ReadPpm(const std::string& path) {
    WindowImage image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    // A maximum of 255 means one byte per sample, which the size computed below relies on.
    if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255 || width <= 0 || height <= 0)
        return image;
    // Exactly one whitespace byte separates the header from the pixels, and >> leaves it unread.
    // Without this step every sample would be shifted by one byte.
    in.get();
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // The size is set only after a full read, so a truncated file gives a 0 × 0 image and not a
    // partly filled one.
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    // The bytes 0, 200, 0 become 0x0000C800, with red in the highest of the three colour bytes.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] =
            static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return image;
}

}  // namespace

WaylandSession::WaylandSession() {
    char pattern[] = "/tmp/vexa-e2e-wayland-XXXXXX";
    runtime_ = mkdtemp(pattern);
    chmod(runtime_.c_str(), 0700);
    // argv keeps a pointer into this string, so it has to live until the spawn.
    const std::string socketArg = "--socket=" + socket_;
    // The pixman renderer draws in memory, so screenshots show the windows;
    // --debug lets the screenshot client in.
    const char* argv[] = {"weston",        "--backend=headless-backend.so",
                          "--use-pixman",  socketArg.c_str(),
                          "--idle-time=0", "--width=1600",
                          "--height=1200", "--debug",
                          nullptr};
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_, "PATH=/usr/bin:/bin", "HOME=" + runtime_};
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = runtime_ + "/weston.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This must come after the open above, as it points standard error at whatever descriptor 1 is
    // by then: the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&server_, "weston", &actions, nullptr, const_cast<char**>(argv), envp.data()) != 0) server_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (server_ <= 0) return;
    // Ready once its socket exists (weston creates its lock file first).
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(runtime_ + "/" + socket_)) {
            ok_ = true;
            return;
        }
        // A server that ended early is reaped here and forgotten, so the destructor does not
        // signal its old pid. After a plain timeout server_ stays set and the destructor stops it.
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

WaylandSession::~WaylandSession() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        // Waiting for weston to end keeps it from using the folder while it is being removed.
        waitpid(server_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(runtime_, ec);
}

WindowImage WaylandSession::screenshot() {
    if (!ok_) return {};
    // Each shot gets a folder of its own (shot-1, shot-2, ...), so a PNG found there can only come
    // from this call.
    const std::string folder = runtime_ + "/shot-" + std::to_string(++shots_);
    std::filesystem::create_directory(folder);
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + socket_,
                                          "PATH=/usr/bin:/bin"};
    WindowImage image;
    if (Run({"weston-screenshooter"}, env, folder, 10s)) {
        // It names its file after the time it was taken.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".png") continue;
            const std::string ppm = folder + "/shot.ppm";
            // Transparent pixels turn magenta, a colour vexa never draws.
            if (Run({"convert", entry.path().string(), "-background", "magenta", "-alpha", "remove", ppm}, env, folder,
                    20s))
                image = ReadPpm(ppm);
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return image;
}
