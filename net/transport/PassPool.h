// Runs one job per index on threads of its own, the caller taking index 0, and returns
// when all are done: a service pass fans out over its hosts without locks on the way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vx::net {

class PassPool {
public:
    // A pass is made of several rounds microseconds apart (read, relay, pack, send): a
    // worker done with one keeps watching for the next this long before it sleeps, as
    // waking a sleeping thread costs more than a round's share of the work.
    static constexpr double kSpinSeconds = 20e-6;

    explicit PassPool(std::size_t lanes);
    ~PassPool();
    PassPool(const PassPool&) = delete;
    PassPool& operator=(const PassPool&) = delete;

    std::size_t Lanes() const { return workers_.size() + 1; }
    // job(i) for every i below Lanes(), at the same time; each lane touches only its own data.
    void Run(const std::function<void(std::size_t)>& job);

private:
    void Work(std::size_t lane);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* job_ = nullptr;  // published by generation_
    std::atomic<std::size_t> generation_{0};
    std::atomic<std::size_t> running_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace vx::net
