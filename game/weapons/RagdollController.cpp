// RagdollController: the death camera, the countdown and the respawn.
#include "RagdollController.h"

#include <string>

#include "DamageHud.h"
#include "PlayerMatch.h"
#include "game/common/GameKeys.h"
#include "game/common/m_PrefsHandler.h"
#include "game/player/RoomQueries.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace vx::game {

// Takes the local player from death to respawn. The RespawnAfter message marks the corpse as the
// local player's, makes a camera if none is set and starts the countdown, which ends in Respawn().
// Start reads that mark, so the message has to come first for the death to be counted. A corpse
// without the message just freezes its bodies when the timer's seconds are over.
void RagdollController::DescribeMessages(MessageTable& table) {
    table.Add("RespawnAfter", &RagdollController::RespawnAfter);
    table.Add("clearCamera", &RagdollController::clearCamera);
}

void RagdollController::RespawnAfter() {
    gui = true;
    if (!cam) MakeCamera();
    StartSequence(Countdown());
}

void RagdollController::MakeCamera() {
    World& world = GetWorld();
    GameObject& go = world.CreateGameObject("DeathCamera", &transform());
    go.SetTag("MainCamera");
    // Behind and above the body, looking down at it.
    go.transform().SetLocalPosition({0, 3, -4});
    // Set after the position, because the view direction runs from the camera's resulting world
    // position to a point half a unit above the body.
    go.transform().SetRotation(math::LookRotation(
        transform().position() + Vector3{0, 0.5f, 0} - go.transform().position()));
    go.AddComponent<Camera>().depth = 2;
    cam = Ref(&go);
}

void RagdollController::clearCamera() {
    if (GameObject* c = cam.Get()) GetWorld().Destroy(*c);
    cam.Reset();
}

Sequence RagdollController::Countdown() {
    // A timer of 0 or less has nothing to count: the player comes back on the next frame.
    if (timer <= 0) co_await NextFrame();
    // OnGUI draws this same timer: from 5 it shows 5, 4, 3, 2, 1 for a second each, then Respawn
    // runs.
    while (timer > 0) {
        co_await Wait(1.0);
        --timer;
    }
    Respawn();
}

void RagdollController::Respawn() {
    World& world = GetWorld();
    clearCamera();
    const std::string team = LocalTeamName(world);
    // Without a team name or a match controller nobody is spawned, yet the camera and this
    // component still go.
    if (!team.empty())
        if (auto* match = world.FindObjectOfType<IPlayerMatch>()) match->SpawnPlayer(team);
    gui = false;
    world.Destroy(*this);
}

void RagdollController::Start() {
    World& world = GetWorld();
    if (auto* hud = world.FindObjectOfType<IDamageHud>()) hud->CheckIfMenuOpenOnRestartOrDie();
    if (gui) {
        auto& deaths = world.Statics<RagdollStatics>().Deaths;
        // Deaths keeps the count as read: with 4 stored it stays 4 while 5 is written.
        deaths = m_PrefsHandler::GetInt(world, keys::profile::Deaths, 0);
        m_PrefsHandler::SetInt(world, keys::profile::Deaths, deaths + 1);
    }
    // Passed by value, so the countdown lowering timer does not shorten this wait.
    StartSequence(Freeze(timer));
}

Sequence RagdollController::Freeze(int seconds) {
    co_await Wait(seconds > 0 ? seconds : 0);
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true))
        body->isKinematic = true;
}

void RagdollController::OnGUI() {
    if (!gui || !cam) return;
    World& world = GetWorld();
    const int w = world.screen().width, h = world.screen().height;
    Gui(world).Label({static_cast<float>(w / 2 - 75), static_cast<float>(h / 2 - 15), 150, 30},
                     std::string(kLabel) + std::to_string(timer));
}

}  // namespace vx::game
