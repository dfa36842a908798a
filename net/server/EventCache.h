// A room's buffered calls and instantiations, in the order they arrived.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

class EventCache {
public:
    struct Entry {
        std::int32_t actor = 0;  // who it belongs to; 0 for the room's own objects
        std::vector<std::int32_t> viewIds;
        Message message;
        std::size_t bytes = 0;  // its encoded size: what a late joiner is sent for it
    };

    std::size_t Size() const { return entries_.size(); }
    // Encoded bytes of everything buffered, and of what belongs to one actor.
    std::size_t Bytes() const { return bytes_; }
    std::size_t BytesOf(std::int32_t actor) const;
    void Add(std::int32_t actor, std::vector<std::int32_t> viewIds, Message message,
             std::size_t bytes = 0);
    // Drops everything that belongs to actor.
    std::size_t RemoveActor(std::int32_t actor);
    // Drops the instantiation and the buffered calls of these views.
    std::size_t RemoveViews(const std::vector<std::int32_t>& viewIds);
    const std::deque<Entry>& Entries() const { return entries_; }

private:
    template <typename Pred>
    std::size_t RemoveIf(Pred&& pred);

    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::map<std::int32_t, std::size_t> bytesByActor_;
};

}  // namespace vx::net
