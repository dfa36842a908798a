// FPSSoundController: one footstep when the current interval has passed.
#include "FPSSoundController.h"

#include "FPScontroller.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

namespace vx::game {

void FPSSoundController::Awake() {
    motor = Ref(GetComponent<FPScontroller>());
    StepLenght = walkStepLength;
}

void FPSSoundController::FixedUpdate() {
    const FPScontroller* m = motor.Get();
    if (!m || m->prone || !m->grounded) return;
    if (m->Walking && !m->crouch) {
        StepIfDue();
        StepLenght = walkStepLength;
    }
    if (m->Running) {
        StepIfDue();
        StepLenght = runStepLenght;
    }
    if (m->Walking && m->crouch) {
        StepIfDue();
        StepLenght = crouchStepLenght;
    }
}

void FPSSoundController::StepIfDue() {
    World& world = GetWorld();
    double now = world.time().time;
    if (StepLenght == 0 || !(now > lastStep + StepLenght)) return;
    lastStep = now;
    ++stepsPlayed;
    // An empty list plays nothing but keeps the pace.
    if (walkSounds.empty()) return;
    // A sound of its own: drawing on the World's random numbers would shift every game decision
    // that follows (spawn points, bots) with each footstep.
    pick_ = pick_ * 1103515245u + 12345u;
    const AudioClip& clip = walkSounds[(pick_ >> 16) % walkSounds.size()];
    if (auto* audio = GetComponent<AudioSource>(); audio && clip) audio->PlayOneShot(clip);
}

}  // namespace vx::game
