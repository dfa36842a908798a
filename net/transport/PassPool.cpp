// The pass pool: one generation number starts a round, a count of lanes still busy ends it.
// Both are watched for a few microseconds before anyone sleeps on them.
#include "net/transport/PassPool.h"

#include <chrono>

namespace vx::net {
namespace {

// Calls until(): true as soon as it is, false once kSpinSeconds have gone by.
template <typename Until>
bool SpinFor(Until until) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(PassPool::kSpinSeconds);
    for (int n = 0;; ++n) {
        if (until()) return true;
        if ((n & 63) == 63 && std::chrono::steady_clock::now() > end) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

PassPool::PassPool(std::size_t lanes) {
    for (std::size_t i = 1; i < lanes; ++i) workers_.emplace_back([this, i] { Work(i); });
}

PassPool::~PassPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (auto& w : workers_) w.join();
}

void PassPool::Run(const std::function<void(std::size_t)>& job) {
    job_ = &job;
    running_.store(workers_.size(), std::memory_order_relaxed);
    {
        // Under the lock, so a worker checking before it sleeps cannot miss the round.
        std::lock_guard lock(mutex_);
        generation_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();  // costs nothing while every worker is still watching
    job(0);
    auto finished = [this] { return running_.load(std::memory_order_acquire) == 0; };
    if (!SpinFor(finished)) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, finished);
    }
    job_ = nullptr;
}

void PassPool::Work(std::size_t lane) {
    std::size_t seen = 0;
    auto started = [&] {
        return stop_.load(std::memory_order_relaxed) ||
               generation_.load(std::memory_order_acquire) != seen;
    };
    for (;;) {
        if (!SpinFor(started)) {
            std::unique_lock lock(mutex_);
            start_.wait(lock, started);
        }
        if (stop_.load(std::memory_order_relaxed)) return;
        seen = generation_.load(std::memory_order_acquire);
        (*job_)(lane);
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

}  // namespace vx::net
