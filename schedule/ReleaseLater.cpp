/*
 * Runs the drops that ReleaseLater hands over on one worker thread, in the order they were posted.
 * Post starts the thread at its first use and queues under the mutex. Run calls each drop off the
 * lock. Wait blocks until every drop posted before it has finished, counting with posted_ and
 * done_.
 */
#include "schedule/ReleaseLater.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One thread, started at the first release and joined at the program's end once its queue is
// empty.
class Releaser {
public:
    // Run returns only once the queue is empty, even after ending_ is set, so this join waits for
    // every posted drop to run.
    ~Releaser() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Post(std::function<void()> drop) {
        {
            std::lock_guard lock(mutex_);
            // The thread is started under the mutex, so two first posts cannot both start one.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            queue_.push_back(std::move(drop));
            ++posted_;
        }
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        // Snapshot of posted_: drops posted after this call do not lengthen the wait. For example,
        // with posted_ 5 and done_ 3, Wait returns once done_ reaches 5.
        const unsigned long long until = posted_;
        wake_.wait(lock, [&] { return done_ >= until; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return; // ending, and nothing left
            std::function<void()> drop = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            drop();
            drop = nullptr; // what it held goes here, off the lock
            lock.lock();
            ++done_;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    unsigned long long posted_ = 0, done_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

Releaser& TheReleaser() {
    static Releaser releaser;
    return releaser;
}

} // namespace

namespace release_detail {
void Post(std::function<void()> drop) {
    TheReleaser().Post(std::move(drop));
}
} // namespace release_detail

void WaitForReleases() {
    TheReleaser().Wait();
}
