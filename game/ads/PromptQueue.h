// PromptQueue: the per-World order in which the start-up prompts and the start-up ad take the
// screen, so that at most one of them is open at a time.
#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace vx {
class Component;
class GameObject;
class World;
}  // namespace vx

namespace vx::game {

// Earlier turns go first; a prompt waits while a panel of an earlier turn is open or waiting.
enum class PromptTurn { Privacy = 0, Rating = 1, StartAd = 2 };

class PromptQueue {
public:
    // Makes `panel` the prompt of `turn` (its owner calls this when created).
    static void Enter(vx::World& world, PromptTurn turn, vx::Ref<vx::GameObject> panel);
    // `waiter` holds the turn until it shows its panel (or is disabled): a later prompt must
    // not slip in the frame the earlier one gets its turn. Null gives the turn up.
    static void SetWaiting(vx::World& world, PromptTurn turn, vx::Ref<vx::Component> waiter);
    // True when no prompt of a turn before `turn` is open or waiting.
    static bool IsTurnOf(vx::World& world, PromptTurn turn);

private:
    struct Entry {
        PromptTurn turn;
        vx::Ref<vx::GameObject> panel;
        vx::Ref<vx::Component> waiter;
        bool Blocks() const;
    };
    std::vector<Entry> entries_;
};

}  // namespace vx::game
