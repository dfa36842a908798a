// SequenceScheduler: keeps every running sequence of a World and resumes it at its moment.
#pragma once

#include <memory>
#include <vector>

#include "ObjectTable.h"
#include "Sequence.h"

namespace vx {

class Component;
struct Time;
class Log;

struct SequenceEntry {
    uint64_t id = 0;
    ObjectId owner;
    Component* ownerComponent = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;  // the innermost sequence, the one to resume
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t suspendFrame = 0;
    int64_t suspendStep = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool dead = false;
    class SequenceScheduler* scheduler = nullptr;
};

class SequenceScheduler {
public:
    SequenceScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t Count() const;
    size_t CountFor(const Component& owner) const;
    // True while a sequence's code runs (resumed now, perhaps inside another's).
    bool InsideSequence() const { return running_ > 0; }

    // Resume everything whose wait of that family has run out.
    void ResumeTimed();  // seconds, realtime seconds, frames, predicates
    void ResumePhysicsStep();
    void ResumeEndOfFrame();

    const Time& time() const { return time_; }
    void NoteSuspend(SequenceEntry& e, WaitKind kind, double amount, std::function<bool()> pred);

private:
    bool Due(const SequenceEntry& e) const;
    void Resume(SequenceEntry& e);
    void Finish(SequenceEntry& e);
    void Kill(SequenceEntry& e);
    void Compact();
    template <class Pred>
    void ResumeWhere(Pred wanted);

    const Time& time_;
    Log& log_;
    std::vector<std::unique_ptr<SequenceEntry>> entries_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
    int running_ = 0;
};

}  // namespace vx
