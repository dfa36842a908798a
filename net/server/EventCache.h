// A room's buffered calls and instantiations, in the order they arrived.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

class EventCache {
public:
    struct Entry {
        std::int32_t actor = 0;  // who it belongs to; 0 for the room's own objects
        std::vector<std::int32_t> viewIds;
        Message message;
    };

    std::size_t Size() const { return entries_.size(); }
    void Add(std::int32_t actor, std::vector<std::int32_t> viewIds, Message message);
    // Drops everything that belongs to actor.
    std::size_t RemoveActor(std::int32_t actor);
    // Drops the instantiation and the buffered calls of these views.
    std::size_t RemoveViews(const std::vector<std::int32_t>& viewIds);
    const std::deque<Entry>& Entries() const { return entries_; }

private:
    std::deque<Entry> entries_;
};

}  // namespace vx::net
