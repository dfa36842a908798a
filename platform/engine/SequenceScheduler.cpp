// SequenceScheduler: starts, resumes and ends the timed sequences of one World.
#include "SequenceScheduler.h"

#include <algorithm>
#include <typeinfo>

#include "Component.h"
#include "GameObject.h"
#include "Log.h"
#include "Time.h"

namespace vx {

// Runs each started sequence as an entry that holds its outermost coroutine (root) and the
// innermost one now waiting (leaf). Start runs the body up to its first wait; each wait goes
// through NoteSuspend, which records what must happen, and the Resume passes continue the leaf of
// entries that are Due. A nested sequence that ends makes its parent the leaf and passes control
// straight to it, while an ended root returns to Resume. Ending has two steps: Kill destroys the
// coroutine, and Compact drops the entry once no pass is walking the list.
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.entry->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

// The child shares its parent's entry and becomes the leaf; returning its handle starts it within
// the same Resume. If A awaits B and B waits two seconds, the next Resume continues B, not A.
std::coroutine_handle<> Sequence::await_suspend(Handle parent) {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.parent = parent;
    child.entry->leaf = handle_;
    return handle_;
}

// An error in a nested sequence surfaces at the parent's co_await, where it can be caught; if no
// level catches it, it ends in the root's promise and Finish logs it.
void Sequence::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceEntry* e = h.promise().entry;
    e->scheduler->NoteSuspend(*e, kind, amount, std::move(predicate));
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_) Kill(*e);
}

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    if (!owner.isActiveAndEnabled()) {
        log_.Warningf(
            "Sequence couldn't be started because the object '{}' is inactive or its "
            "component is disabled",
            owner.gameObject().name());
        return {};
    }
    auto entry = std::make_unique<SequenceEntry>();
    SequenceEntry& e = *entry;
    e.id = nextId_++;
    e.owner = owner.Id();
    e.ownerComponent = &owner;
    e.root = sequence.Release();
    e.root.promise().entry = &e;
    e.leaf = e.root;
    e.scheduler = this;
    // Stored before the first run, because the body may itself start or stop sequences. Entries
    // are held by pointer, so e stays valid when the vector grows.
    entries_.push_back(std::move(entry));
    SequenceHandle handle{e.id};
    Resume(e);
    // The entry may be gone after this if the body ran to its end without waiting, which is why
    // the handle was copied beforehand.
    if (passDepth_ == 0) Compact();
    return handle;
}

void SequenceScheduler::NoteSuspend(SequenceEntry& e, WaitKind kind, double amount,
                                    std::function<bool()> pred) {
    e.kind = kind;
    e.suspendFrame = time_.frameCount;
    e.suspendStep = time_.physicsStepCount;
    e.predicate = std::move(pred);
    switch (kind) {
        case WaitKind::Seconds:
            e.until = time_.time + amount;
            break;
        case WaitKind::RealtimeSeconds:
            e.until = time_.unscaledTime + amount;
            break;
        case WaitKind::Frames:
            // At least one frame: in frame 10, waits of 0 or 1 frames are due in frame 11, a wait
            // of 3 in frame 13.
            e.until = double(time_.frameCount) + std::max(1.0, amount);
            break;
        default:
            e.until = 0;
            break;
    }
}

bool SequenceScheduler::Due(const SequenceEntry& e) const {
    // Makes up for rounding in summed frame times: ten additions of 0.1 give slightly less than
    // 1.0 and would otherwise cost an extra frame.
    constexpr double slack = 1e-9;
    // Every timed wait lasts at least until the next frame.
    bool laterFrame = time_.frameCount > e.suspendFrame;
    switch (e.kind) {
        case WaitKind::Seconds:
            return laterFrame && time_.time + slack >= e.until;
        case WaitKind::RealtimeSeconds:
            return laterFrame && time_.unscaledTime + slack >= e.until;
        case WaitKind::Frames:
            return double(time_.frameCount) >= e.until;
        case WaitKind::Predicate:
            return e.predicate && e.predicate();
        case WaitKind::PhysicsStep:
            return time_.physicsStepCount > e.suspendStep;
        case WaitKind::EndOfFrame:
            return true;
        case WaitKind::None:
            return laterFrame;
    }
    return false;
}

void SequenceScheduler::Resume(SequenceEntry& e) {
    // While running is set, Kill only marks the entry dead, since destroying a coroutine that is
    // still executing is undefined. The check at the end of this method then does the destroying,
    // for finished sequences as well.
    e.running = true;
    e.kind = WaitKind::None;
    ++running_;
    e.leaf.resume();
    --running_;
    e.running = false;
    if (e.root.done()) Finish(e);
    if (e.dead) Kill(e);
}

// Logs an error that escaped the sequence instead of passing it on, so the other sequences of the
// pass still get their turn.
void SequenceScheduler::Finish(SequenceEntry& e) {
    if (auto err = e.root.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            log_.Errorf("Sequence on '{}' failed: {}", e.ownerComponent->gameObject().name(),
                        ex.what());
        } catch (...) {
            log_.Errorf("Sequence on '{}' failed", e.ownerComponent->gameObject().name());
        }
    }
    e.dead = true;
}

void SequenceScheduler::Kill(SequenceEntry& e) {
    e.dead = true;
    if (e.running || !e.root) return;  // a sequence that stops itself is destroyed when it yields
    // The handle is cleared before destroy() because destructors in the coroutine may call back
    // into Stop, which must not destroy it twice. Nested sequences go too, as they are held in
    // their parents' frames.
    auto root = std::exchange(e.root, {});
    root.destroy();
}

void SequenceScheduler::Compact() {
    // A running entry is kept even when dead, because a Resume further up the stack still uses it.
    std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running && !e->root; });
}

template <class Pred>
void SequenceScheduler::ResumeWhere(Pred wanted) {
    ++passDepth_;
    // Entries added during the pass lie beyond n and are skipped; Start has already run them to
    // their first wait. Indexing also survives the vector growing, which iterators would not.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceEntry& e = *entries_[i];
        // Due comes last because it may call the owner's predicate, which must not run for dead
        // entries or other kinds of wait.
        if (e.dead || e.running || !wanted(e.kind) || !Due(e)) continue;
        Resume(e);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void SequenceScheduler::ResumeTimed() {
    ResumeWhere([](WaitKind k) {
        return k == WaitKind::Seconds || k == WaitKind::RealtimeSeconds || k == WaitKind::Frames ||
               k == WaitKind::Predicate || k == WaitKind::None;
    });
}

void SequenceScheduler::ResumePhysicsStep() {
    ResumeWhere([](WaitKind k) { return k == WaitKind::PhysicsStep; });
}

void SequenceScheduler::ResumeEndOfFrame() {
    ResumeWhere([](WaitKind k) { return k == WaitKind::EndOfFrame; });
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->dead) Kill(*e);
    if (passDepth_ == 0) Compact();
}

// Matches by the owner's id. A sequence that stops its own owner's sequences is only marked here
// and runs on to its next wait.
void SequenceScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == owner.Id() && !e->dead) Kill(*e);
    if (passDepth_ == 0) Compact();
}

// Finished sequences are dropped from the list, so an unknown id also counts as not running.
bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->dead;
    return false;
}

size_t SequenceScheduler::Count() const {
    // Dead entries can linger until the pass ends, so the list's size would count too many.
    return std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; });
}

size_t SequenceScheduler::CountFor(const Component& owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](auto& e) { return !e->dead && e->owner == owner.Id(); });
}

}  // namespace vx
