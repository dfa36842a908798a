// Sequence: timed sequences as C++20 coroutines owned by a component.
//
//   Sequence Door::OpenSlowly() {
//       co_await Wait(2.0f);         // scaled seconds
//       co_await NextFrame();
//       co_await Until([this] { return ready; });
//       co_await OtherSequence();    // runs another sequence to its end
//   }
//   StartSequence(OpenSlowly());
//
// A sequence runs at once until its first wait, and never resumes once its owner is disabled,
// deactivated or destroyed: the scheduler destroys its frame instead.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vx {

struct SequenceEntry;

enum class WaitKind { None, Seconds, RealtimeSeconds, Frames, PhysicsStep, EndOfFrame, Predicate };

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceEntry* entry = nullptr;
        std::coroutine_handle<> parent;  // set while running as a nested sequence
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence from another one runs it nested, to its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started sequence so that it can be stopped alone.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits that many seconds of scaled game time; a time scale of 0 holds it.
inline detail::WaitAwaiter Wait(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Waits real seconds, whatever the time scale.
inline detail::WaitAwaiter WaitRealtime(double seconds) {
    return {WaitKind::RealtimeSeconds, seconds, {}};
}
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::Frames, 1, {}};
}
inline detail::WaitAwaiter WaitFrames(int frames) {
    return {WaitKind::Frames, double(frames), {}};
}
inline detail::WaitAwaiter NextPhysicsStep() {
    return {WaitKind::PhysicsStep, 0, {}};
}
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Predicate, 0, std::move(predicate)};
}

}  // namespace vx
