#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but globals: the pipe's write end and
// whether a signal has come already.
volatile sig_atomic_t g_writeEnd = -1;
volatile sig_atomic_t g_received = 0;

extern "C" void onTerminationSignal(int signal) {
    if (g_received) {
        // Closing is under way and another signal came: end now, by the
        // signal's default action (it is blocked while this runs, and is
        // delivered as soon as the handler returns).
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    g_received = 1;
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the loop to read.
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> received) : received_(std::move(received)) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        watching_ = Outcome::failed(std::string("cannot watch for the termination signals: ") + std::strerror(errno));
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    g_writeEnd = writeEnd_;
    g_received = 0;
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    // One handler at a time: the second signal sees the first one's mark.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        if (sigaction(signal, &action, nullptr) == 0) previous_.push_back({signal, old});
    }
}

TerminationSignals::~TerminationSignals() {
    for (const Previous& p : previous_)
        sigaction(p.signal, &p.action, nullptr);
    g_writeEnd = -1;
    g_received = 0;
    delete notifier_;
    if (readEnd_ >= 0) close(readEnd_);
    if (writeEnd_ >= 0) close(writeEnd_);
}

void TerminationSignals::readPipe() {
    unsigned char number = 0;
    while (read(readEnd_, &number, 1) == 1)
        if (received_) received_(number);
}
