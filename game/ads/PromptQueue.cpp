// PromptQueue: registration of the prompts' panels and the test for an earlier open one.
#include "PromptQueue.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx::game {

void PromptQueue::Enter(World& world, PromptTurn turn, Ref<GameObject> panel) {
    auto& entries = world.Statics<PromptQueue>().entries_;
    // Panels of unloaded scenes leave the queue; a newer owner of a turn replaces the older.
    std::erase_if(entries, [turn](const Entry& e) { return !e.panel || e.turn == turn; });
    if (panel) entries.push_back({turn, panel});
}

void PromptQueue::SetWaiting(World& world, PromptTurn turn, Ref<Component> waiter) {
    for (Entry& e : world.Statics<PromptQueue>().entries_)
        if (e.turn == turn) e.waiter = waiter;
}

bool PromptQueue::Entry::Blocks() const {
    GameObject* go = panel.Get();
    Component* w = waiter.Get();
    return (go && go->activeInHierarchy()) || (w && w->isActiveAndEnabled());
}

bool PromptQueue::IsTurnOf(World& world, PromptTurn turn) {
    const auto& entries = world.Statics<PromptQueue>().entries_;
    return std::none_of(entries.begin(), entries.end(),
                        [turn](const Entry& e) { return e.turn < turn && e.Blocks(); });
}

}  // namespace vx::game
