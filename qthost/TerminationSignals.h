#pragma once
// Turns SIGTERM, SIGHUP and SIGINT (a logout, kill, Ctrl+C in the terminal)
// into a call on Qt's event loop. The signal handler does nothing but write
// the signal's number into a pipe that the loop watches. A second of these
// signals, once the first has come, ends the process at once by that
// signal's default action: whoever sends it means it. A signal that was
// ignored when the program started (nohup, a background job) stays ignored.
#include "core/Outcome.h"

#include <QObject>

#include <csignal>
#include <functional>
#include <vector>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    // `received` runs on the event loop with the signal's number. Only one
    // instance may exist at a time: the handler is process-wide.
    explicit TerminationSignals(std::function<void(int signal)> received);
    // Puts the handlers back as they were.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the signals are watched: fails when the pipe could not be
    // made, and the signals then keep the action they had.
    const Outcome& watching() const { return watching_; }

private:
    struct Previous {
        int signal;
        struct sigaction action;
    };

    void readPipe();

    std::function<void(int)> received_;
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::vector<Previous> previous_;
    Outcome watching_ = Outcome::ok();
};
