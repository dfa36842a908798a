// RagdollController: the corpse left where a player died: on the dead player's own client its
// camera shows the body, a countdown is drawn and the player is spawned again when it ends.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx::game {

// The profile's death count as last read, one per World.
struct RagdollStatics {
    int Deaths = 0;
};

class RagdollController : public Component {
public:
    static constexpr std::string_view kLabel = "Respawn in: ";

    Ref<GameObject> cam;  // the corpse's own camera; absent: one is made above the body
    int timer = 5;        // seconds until the respawn
    bool gui = false;     // this corpse is the local player's

    static void DescribeMessages(MessageTable& table);
    void RespawnAfter();
    void clearCamera();

    void Start() override;
    void OnGUI() override;

private:
    void MakeCamera();
    void Respawn();
    Sequence Countdown();
    Sequence Freeze(int seconds);
};

}  // namespace vx::game
