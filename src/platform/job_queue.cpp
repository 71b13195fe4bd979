/*
 * Runs posted jobs on helper threads, and the calling thread can run waiting jobs too. Post
 * appends a job to a shared deque and wakes one helper. run drops the lock while the job executes,
 * keeps the first exception, and signals finished_ so that WaitOne and Finish can re-check the
 * counts. Finish rethrows that stored exception once all jobs have finished.
 */
#include "platform/job_queue.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace orvella {

unsigned TJobQueue::DefaultHelpers()
{
    // hardware_concurrency may report 0, so it is raised to 1, which gives 0 helpers. With 16
    // cores the result is capped at 7.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // More would only take turns on the same cores.
    return std::min(cores - 1, 7u);
}

TJobQueue::TJobQueue(unsigned helpers)
{
    // If starting a thread fails part way, the threads already started stay in helpers_ and keep
    // working.
    try {
        for (unsigned i = 0; i < helpers; ++i)
            helpers_.emplace_back([this] { helperLoop(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked: the caller runs what they would have.
    }
}

TJobQueue::~TJobQueue()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        // Waiting jobs are dropped. Jobs already running finish before the join below returns.
        waiting_.clear();
    }
    posted_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

void TJobQueue::Post(std::function<void()> job)
{
    {
        std::lock_guard guard(lock_);
        waiting_.push_back(std::move(job));
    }
    posted_.notify_one();
}

void TJobQueue::run(std::unique_lock<std::mutex>& lock, std::function<void()>& job)
{
    // The job is counted as running before the lock is released, so Unfinished and Finish still
    // see it.
    ++running_;
    lock.unlock();
    std::exception_ptr failure;
    try {
        job();
    } catch (...) {
        failure = std::current_exception();
    }
    // The job's captures go before anyone is told it finished.
    job = nullptr;
    lock.lock();
    --running_;
    // Only the first failure is kept. Later failures are discarded.
    if (failure && !failure_)
        failure_ = failure;
    finished_.notify_all();
}

void TJobQueue::helperLoop()
{
    std::unique_lock lock(lock_);
    for (;;) {
        posted_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        std::function<void()> job = std::move(waiting_.front());
        waiting_.pop_front();
        run(lock, job);
    }
}

bool TJobQueue::RunOne()
{
    std::unique_lock lock(lock_);
    if (waiting_.empty())
        return false;
    std::function<void()> job = std::move(waiting_.front());
    waiting_.pop_front();
    run(lock, job);
    return true;
}

void TJobQueue::WaitOne()
{
    std::unique_lock lock(lock_);
    if (!waiting_.empty()) {
        std::function<void()> job = std::move(waiting_.front());
        waiting_.pop_front();
        run(lock, job);
        return;
    }
    if (running_ == 0)
        return;
    // For example, with 3 jobs running, this returns once the count falls to 2 or below.
    const std::size_t before = running_;
    finished_.wait(lock, [&] { return running_ < before || !waiting_.empty(); });
}

void TJobQueue::Finish()
{
    std::unique_lock lock(lock_);
    for (;;) {
        if (!waiting_.empty()) {
            std::function<void()> job = std::move(waiting_.front());
            waiting_.pop_front();
            run(lock, job);
            continue;
        }
        if (running_ == 0)
            break;
        finished_.wait(lock, [this] { return running_ == 0 || !waiting_.empty(); });
    }
    if (failure_) {
        // The stored failure is cleared, so a later Finish does not throw it again.
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        std::rethrow_exception(failure);
    }
}

std::size_t TJobQueue::Unfinished() const
{
    std::lock_guard guard(lock_);
    return waiting_.size() + running_;
}

}  // namespace orvella
