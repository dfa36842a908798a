// The pass pool: one generation number starts a round, a count of lanes still busy ends it.
#include "net/transport/PassPool.h"

namespace vx::net {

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
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        running_ = workers_.size();
        ++generation_;
    }
    start_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void PassPool::Work(std::size_t lane) {
    std::size_t seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            job = job_;
        }
        (*job)(lane);
        std::lock_guard lock(mutex_);
        if (--running_ == 0) done_.notify_one();
    }
}

}  // namespace vx::net
