// Event cache bookkeeping.
#include "net/server/EventCache.h"

#include <algorithm>

namespace vx::net {

void EventCache::Add(std::int32_t actor, std::vector<std::int32_t> viewIds, Message message) {
    entries_.push_back({actor, std::move(viewIds), std::move(message)});
}

std::size_t EventCache::RemoveActor(std::int32_t actor) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) { return e.actor == actor; });
    return before - entries_.size();
}

std::size_t EventCache::RemoveViews(const std::vector<std::int32_t>& viewIds) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) {
        return std::any_of(e.viewIds.begin(), e.viewIds.end(), [&](std::int32_t id) {
            return std::find(viewIds.begin(), viewIds.end(), id) != viewIds.end();
        });
    });
    return before - entries_.size();
}

}  // namespace vx::net
