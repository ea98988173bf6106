/*
 * Runs jobs one at a time on a single thread: start() sets busy_ under mutex_ and wakes run(),
 * which clears it after the job and so releases wait().
 */
#include "DrawingWorker.h"

#include "Check.h"

#include <utility>

DrawingWorker::DrawingWorker() : thread_([this] { run(); }) {}

DrawingWorker::~DrawingWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DrawingWorker::start(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        VEXA_CHECK(!busy_);
        job_ = std::move(job);
        busy_ = true;
    }
    wake_.notify_one();
}

void DrawingWorker::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
}

void DrawingWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return busy_ || stopping_; });
        // Tested before stopping_, so a job already handed over still runs before the destructor's
        // join() returns.
        if (busy_) {
            // Unlocked during the job, so that the owner can meanwhile enter wait().
            lock.unlock();
            job_();
            lock.lock();
            busy_ = false;
            done_.notify_one();
            continue;
        }
        if (stopping_) return;
    }
}
