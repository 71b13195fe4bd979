// The helper threads that pack bytes while the caller goes on.

#include "platform/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvella {
namespace {

class JobQueueHelpers : public ::testing::TestWithParam<unsigned> {};

TEST_P(JobQueueHelpers, EveryJobRunsOnceAndFinishWaitsForAll)
{
    TJobQueue queue(GetParam());
    std::vector<int> slots(200, 0);
    for (std::size_t i = 0; i < slots.size(); ++i)
        queue.Post([&slots, i] { slots[i] += int(i) + 1; });
    queue.Finish();
    EXPECT_EQ(queue.Unfinished(), 0u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], int(i) + 1) << i;
}

TEST_P(JobQueueHelpers, TheFirstFailureComesOutOfFinishAfterTheOtherJobsRan)
{
    TJobQueue queue(GetParam());
    std::atomic<int> ran = 0;
    for (int i = 0; i < 20; ++i)
        queue.Post([&ran, i] {
            ++ran;
            if (i == 5 || i == 9)
                throw std::runtime_error("job " + std::to_string(i));
        });
    EXPECT_THROW(queue.Finish(), std::runtime_error);
    EXPECT_EQ(ran, 20);
    // Reported once: the queue is usable again.
    queue.Post([&ran] { ++ran; });
    EXPECT_NO_THROW(queue.Finish());
    EXPECT_EQ(ran, 21);
}

TEST_P(JobQueueHelpers, WaitOneMakesProgressOrReturnsWhenNothingIsLeft)
{
    TJobQueue queue(GetParam());
    queue.WaitOne();  // nothing posted: returns at once
    std::atomic<int> done = 0;
    for (int i = 0; i < 3; ++i)
        queue.Post([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++done;
        });
    // Each wait runs a job here or sees one finish: three of them end the work.
    for (int i = 0; i < 3; ++i)
        queue.WaitOne();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(queue.Unfinished(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, JobQueueHelpers, ::testing::Values(0u, 1u, 3u));

TEST(JobQueue, JobsRunBesideTheCaller)
{
    TJobQueue queue(2);
    std::set<std::thread::id> threads;
    std::mutex lock;
    std::atomic<int> started = 0;
    for (int i = 0; i < 2; ++i)
        queue.Post([&] {
            ++started;
            // Both helpers hold a job at once: neither is the caller.
            while (started < 2)
                std::this_thread::yield();
            std::lock_guard guard(lock);
            threads.insert(std::this_thread::get_id());
        });
    while (queue.Unfinished() > 0)
        std::this_thread::yield();
    queue.Finish();
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(JobQueue, GoingAwayDropsWaitingJobsAndWaitsForRunningOnes)
{
    std::atomic<int> ran = 0;
    std::atomic<bool> started = false;
    std::atomic<bool> posted = false;
    {
        TJobQueue queue(1);
        queue.Post([&] {
            started = true;
            while (!posted)
                std::this_thread::yield();
            // Runs on until the queue, going away, has dropped the job behind.
            while (queue.Unfinished() > 1)
                std::this_thread::yield();
            ++ran;
        });
        while (!started)
            std::this_thread::yield();
        queue.Post([&] { ran += 100; });
        posted = true;
    }
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace orvella
