// ComponentPath: content names a component elsewhere in an object's tree as "Type" (on the object
// itself) or "Child/Path:Type" (on a descendant).
#pragma once

#include <string_view>

namespace vx {

class Component;
class GameObject;

// The component `entry` names, starting from `from`; null when the path or the type is not there.
Component* ComponentAtPath(GameObject& from, std::string_view entry);

}  // namespace vx
