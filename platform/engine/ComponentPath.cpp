// ComponentPath: "Type" or "Child/Path:Type" resolved from an object.
#include "ComponentPath.h"

#include "GameObject.h"

namespace vx {

// Splits `entry` at its last colon: in "Arm/Hand:Light" the path is "Arm/Hand" and the type
// "Light". Without a colon the whole entry is a type on `from`.
Component* ComponentAtPath(GameObject& from, std::string_view entry) {
    const auto colon = entry.rfind(':');
    GameObject* holder = &from;
    std::string_view type = entry;
    if (colon != std::string_view::npos) {
        Transform* t = from.transform().Find(entry.substr(0, colon));
        holder = t ? &t->gameObject() : nullptr;
        type = entry.substr(colon + 1);
    }
    return holder ? holder->GetComponent(type) : nullptr;
}

}  // namespace vx
