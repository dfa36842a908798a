// Transform: position, rotation and scale of a scene object in the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Math.h"

namespace vx {

class GameObject;

enum class Space { World, Self };

// Told when a transform's chain changes after its pose was last read: the physics world keeps
// its colliders' poses this way rather than asking every collider before each step.
class TransformWatcher {
public:
    virtual void ChainChanged(uint32_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::Forward(); }
    Vector3 right() const { return rotation() * math::Right(); }
    Vector3 up() const { return rotation() * math::Up(); }
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f)); }

    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = math::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = math::Up());

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as a re-parented object should not jump.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by name or slash-separated path; inactive objects count.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // The newest change along the chain to the root, from a counter of the World that only
    // grows: while it stands, the world pose, the lossy scale and the root stand too.
    uint64_t chainStamp() const;

    // One watcher per transform, told with `tag` each time the chain changes after a read of
    // the pose or the chain stamp (null: none).
    void SetWatcher(TransformWatcher* watcher, uint32_t tag) {
        watcher_ = watcher;
        watchTag_ = tag;
    }
    TransformWatcher* watcher() const { return watcher_; }
    uint32_t watchTag() const { return watchTag_; }

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    void Touch();  // the local pose, scale or parent changed
    void MarkChainChanged();

    // What the chain gives, kept until a change above or here: asking the world pose of a
    // deep object every frame must not walk its parents every time. A changed transform marks
    // its subtree; one already marked has a marked subtree, so the marking stops there.
    enum CachedPose : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    uint64_t stamp_ = 0;
    mutable uint64_t chainStamp_ = 0;
    mutable bool chainChanged_ = true;
    mutable uint8_t cached_ = 0;
    mutable Vector3 worldPosition_{0};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1};
    TransformWatcher* watcher_ = nullptr;
    uint32_t watchTag_ = 0;
};

}  // namespace vx
