#pragma once
// A few helper threads that run plain byte jobs (encoding, deflating) while
// the thread that posts them goes on with its own work. Each job writes its
// result where the poster told it to, so what comes out never depends on
// which thread ran a job or in what order: only the time does.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvella {

class TJobQueue {
public:
    // helpers: threads besides the caller; with 0 every job runs on the
    // caller, in RunOne, WaitOne and Finish.
    explicit TJobQueue(unsigned helpers = DefaultHelpers());
    // Jobs still waiting are dropped; running ones are waited for.
    ~TJobQueue();
    TJobQueue(const TJobQueue&) = delete;
    TJobQueue& operator=(const TJobQueue&) = delete;

    // One thread fewer than the machine has cores: the caller keeps one.
    static unsigned DefaultHelpers();

    void Post(std::function<void()> job);
    // Runs one waiting job on the calling thread; false when none waits.
    bool RunOne();
    // Runs one waiting job here, or when none waits, blocks until a job that
    // is running finishes; returns at once when nothing is posted.
    void WaitOne();
    // Takes part until every job posted has finished, then rethrows the
    // first failure of any job. Jobs after a failure still run.
    void Finish();
    // Jobs posted and not yet finished.
    std::size_t Unfinished() const;

private:
    void helperLoop();
    // Runs the job with the lock released; takes the lock again after.
    void run(std::unique_lock<std::mutex>& lock, std::function<void()>& job);

    mutable std::mutex lock_;
    std::condition_variable posted_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> waiting_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> helpers_;
};

}  // namespace orvella
