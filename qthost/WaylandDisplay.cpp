/*
 * Probes a Wayland setup without Qt's help: one function makes a throwaway connection to the
 * compositor's socket, the other searches plugin folders for a library file. Both read the
 * environment on each call and keep no state. A found plugin file is not loaded, so its presence
 * does not prove that it would start.
 */
#include "WaylandDisplay.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

namespace wayland {

Outcome canConnect(const std::string& name) {
    // A socket handed over by the compositor (WAYLAND_SOCKET) is connected already.
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed && *handed) return Outcome::ok();
    std::string path = name;
    // A relative name is joined to the runtime folder: "wayland-0" under /run/user/1000 becomes
    // /run/user/1000/wayland-0.
    if (path.empty() || path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return Outcome::failed("cannot connect to the Wayland display " + name + ": XDG_RUNTIME_DIR is not set");
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too, so a path exactly as long as sun_path is refused; the
    // copy below relies on this.
    if (path.size() >= sizeof address.sun_path)
        return Outcome::failed("cannot connect to the Wayland display " + name + ": its path is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The connection was only a test, so the descriptor is closed whether or not connect
    // succeeded.
    if (fd >= 0) close(fd);
    if (!connected) return Outcome::failed("cannot connect to the Wayland display " + name);
    return Outcome::ok();
}

bool qtPluginInstalled() {
    // Qt looks in QT_QPA_PLATFORM_PLUGIN_PATH, then in each QT_PLUGIN_PATH
    // folder's and its own plugin folder's "platforms".
    QStringList folders;
    if (const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !extra.isEmpty()) folders << extra;
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
    return false;
}

}  // namespace wayland
