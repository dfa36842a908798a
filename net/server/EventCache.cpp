// Event cache bookkeeping, counted in entries and in encoded bytes.
#include "net/server/EventCache.h"

#include <algorithm>

namespace vx::net {

// Keeps a room's buffered messages in arrival order beside a byte total for the room and one per
// actor, so a limit check needs no walk over the entries. Add raises both totals by the entry's
// size, and RemoveIf lowers them by the size stored with it, which keeps the totals in step with
// the list.
std::size_t EventCache::BytesOf(std::int32_t actor) const {
    auto it = bytesByActor_.find(actor);
    return it == bytesByActor_.end() ? 0 : it->second;
}

void EventCache::Add(std::int32_t actor, std::vector<std::int32_t> viewIds, Message message,
                     std::size_t bytes) {
    bytes_ += bytes;
    bytesByActor_[actor] += bytes;
    entries_.push_back({actor, std::move(viewIds), std::move(message), bytes});
}

template <typename Pred>
std::size_t EventCache::RemoveIf(Pred&& pred) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) {
        if (!pred(e)) return false;
        bytes_ -= e.bytes;
        auto it = bytesByActor_.find(e.actor);
        // Erasing a total that reaches zero stops the map from collecting departed actors.
        if (it != bytesByActor_.end() && (it->second -= e.bytes) == 0) bytesByActor_.erase(it);
        return true;
    });
    return before - entries_.size();
}

std::size_t EventCache::RemoveActor(std::int32_t actor) {
    return RemoveIf([&](const Entry& e) { return e.actor == actor; });
}

std::size_t EventCache::RemoveViews(const std::vector<std::int32_t>& viewIds) {
    return RemoveIf([&](const Entry& e) {
        return std::any_of(e.viewIds.begin(), e.viewIds.end(), [&](std::int32_t id) {
            return std::find(viewIds.begin(), viewIds.end(), id) != viewIds.end();
        });
    });
}

}  // namespace vx::net
