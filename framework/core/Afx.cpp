/*
 * Implements the process-wide helpers. Message boxes and requests to open something go to the
 * object returned by AfxHost, while tracing and message text are handled here. AfxSpawnDetached
 * needs no host: it forks twice, learns through a pipe whether the program started, and reports a
 * failure through AfxTrace.
 */
#include "Afx.h"

#include "AtomicFile.h"
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "Host.h"
#include "Resources.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Falls back in order: the application's own name, the title resource, then the name of the
// executable.
std::string appName() {
    CWinApp* app = AfxGetApp();
    if (app && *app->m_pszAppName != '\0') return app->m_pszAppName;
    const std::string title = AfxResources().string(AFX_IDS_APP_TITLE);
    return title.empty() ? std::string(program_invocation_short_name) : title;
}

bool traceEnabled() {
#ifdef NDEBUG
    // Read on every call; only the exact value "1" turns tracing on in NDEBUG builds.
    const char* flag = std::getenv("VEXA_TRACE");
    return flag && std::strcmp(flag, "1") == 0;
#else
    return true;
#endif
}

}  // namespace

int AfxMessageBox(const std::string& text, UINT type) {
    const std::string name = appName();
    // Written and flushed before the host is called, so the text is out while the box is still
    // open.
    std::fprintf(stderr, "%s: %s\n", name.c_str(), text.c_str());
    std::fflush(stderr);
    return AfxHost().messageBox(AfxGetMainWnd(), text, name, type);
}

std::intptr_t ShellExecuteA(CWnd*, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
    // Callers test for a value above 32. Every refusal, an unsupported verb included, returns 2.
    constexpr std::intptr_t kStarted = 42;
    constexpr std::intptr_t kFileNotFound = 2;
    // A null verb is the default action, which for a URL or file is "open".
    if (verb && std::strcmp(verb, "open") != 0) return kFileNotFound;
    if (!file || !*file) return kFileNotFound;
    return AfxHost().shellOpen(file) ? kStarted : kFileNotFound;
}

void AfxTrace(const char* format, ...) {
    if (!traceEnabled()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

std::string AfxFormatString1(const std::string& format, const std::string& arg) {
    std::string out;
    out.reserve(format.size() + arg.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Every "%1" is replaced, and inserted text is not scanned again: "Open %1?" with "a%1"
        // gives "Open a%1?". A lone "%" at the end is copied as it is.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '1') {
            out += arg;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

bool AfxSpawnDetached(const char* const* argv) {
    if (!argv || !argv[0]) return false;
    // The grandchild reports a failed exec through a close-on-exec pipe: no
    // bytes means the program started. The middle child exits at once and is
    // reaped here, so the grandchild belongs to init and never becomes our
    // zombie, and no SIGCHLD handler of ours or the toolkit's is involved.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            // A signal mask survives exec, so it is emptied here to keep the new program from
            // starting with our signals blocked.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execvp(argv[0], const_cast<char* const*>(argv));
            // Saved at once, because the write that follows may change errno.
            const int error = errno;
            WriteAll(report[1], &error, sizeof error);
            ::_exit(127);
        }
        // A failed second fork uses the same pipe, so the caller sees it just like a failed exec.
        if (child < 0) {
            const int error = errno;
            WriteAll(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    int error = 0;
    ssize_t got;
    // Blocks until exec closes the last write end or an error number arrives. Our own write end
    // had to be closed first, or end of file would never come.
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        AfxTrace("could not start %s: %s\n", argv[0], std::strerror(error));
        return false;
    }
    return true;
}
