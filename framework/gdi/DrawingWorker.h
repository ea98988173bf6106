#pragma once
// One thread that runs a job handed to it while its owner does other work,
// then waits for it: the owner sees start() .. wait() as one call that took
// as long as the slower of the two.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class DrawingWorker {
public:
    DrawingWorker();
    ~DrawingWorker();
    DrawingWorker(const DrawingWorker&) = delete;
    DrawingWorker& operator=(const DrawingWorker&) = delete;

    // Runs `job` on the worker thread; one job at a time.
    void start(std::function<void()> job);
    // Returns once the job has finished.
    void wait();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void()> job_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};
