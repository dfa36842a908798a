// HeadLookController: the aim's direction in the body's own frame gives the pitch and the yaw
// that the character model spreads over the spine and the neck.
#include "HeadLookController.h"

#include <algorithm>
#include <cmath>

#include "CharacterModel.h"
#include "RemoteCopy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vx::game {

void HeadLookController::Start() {
    // The owner never sees its own figure.
    auto* view = transform().root().gameObject().GetComponent<NetworkView>();
    if (view && view->ownerId() != 0 && !IsRemoteCopy(Ref<NetworkView>(view))) {
        SetEnabled(false);
        return;
    }
    if (!target)
        if (Transform* mount = transform().root().Find("CameraMount")) target = Ref(mount);
}

void HeadLookController::LateUpdate() {
    Transform* look = target.Get();
    if (!look) return;
    const Transform& root = transform().root();
    const Vector3 aim = math::Inverse(root.rotation()) * (look->rotation() * math::Forward());
    if (math::Magnitude(aim) < math::Epsilon) return;
    const Vector3 dir = math::Normalized(aim);
    const float wantPitch = std::asin(std::clamp(-dir.y, -1.0f, 1.0f)) * math::Rad2Deg;
    const float wantYaw = std::atan2(dir.x, dir.z) * math::Rad2Deg;
    const float t = std::min(1.0f, smoothing * GetWorld().time().frameDeltaTime);
    pitch = math::Lerp(pitch, wantPitch, t);
    yaw = math::LerpAngle(yaw, wantYaw, t);
    if (auto* model = GetComponent<CharacterModel>()) model->SetLook(pitch, yaw);
}

}  // namespace vx::game
