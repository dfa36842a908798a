// CharacterCheck: one walk over the template's objects, counting what a player body needs.
#include "CharacterCheck.h"

#include <cmath>

namespace vx::game {

namespace {

// Checks a character template as raw JSON, before any object is made from it.
// CheckCharacterTemplate starts Walk at the root; Walk goes depth first through the children and
// gathers flags, a hit-box count and the first error in one shared Found. A non-finite number ends
// the walk and wins over the missing-part checks, which are made only once the whole tree has been
// seen.
bool IsCollider(const std::string& type) {
    return type == "BoxCollider" || type == "SphereCollider" || type == "CapsuleCollider" ||
           type == "MeshCollider";
}

struct Found {
    bool controller = false, capsule = false, mount = false;
    int hitBoxes = 0;
    std::string error;
};

// The first number in `value` that is not finite, as a field path; "" when all are.
std::string NonFinite(const nlohmann::json& value, const std::string& field) {
    // Only floating-point values can be NaN or infinite, so integers are passed over. Containers
    // recurse and extend the path: a NaN as the second entry of "position" comes back as
    // "position[1]".
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return field;
    if (value.is_array() || value.is_object())
        for (auto& [key, item] : value.items())
            if (auto bad = NonFinite(item, field + (value.is_array() ? "[" + key + "]" : "." + key));
                !bad.empty())
                return bad;
    return {};
}

void Walk(const nlohmann::json& node, const std::string& path, bool isRoot, Found& found,
          const std::string& file) {
    // Once an error is set, the remaining siblings return here at once, so the first error found
    // is the one reported.
    if (!found.error.empty() || !node.is_object()) return;
    std::string name = node.value("name", std::string("GameObject"));
    // Builds the object path for messages: "Head" under "Body" under the root "Soldier" reads
    // "Soldier/Body/Head".
    std::string here = path.empty() ? name : path + "/" + name;
    for (const char* key : {"position", "rotation", "scale"})
        if (node.contains(key))
            if (auto bad = NonFinite(node[key], key); !bad.empty()) {
                found.error = file + ": " + here + ": " + bad + ": number is not finite";
                return;
            }
    bool capsuleTag = node.value("tag", std::string()) == "Capsule";
    if (name == "CameraMount") found.mount = true;
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"]) {
            std::string type = c.value("type", std::string());
            for (auto& [field, value] : c.items())
                if (auto bad = NonFinite(value, field); !bad.empty()) {
                    found.error =
                        file + ": " + here + ": " + type + "." + bad + ": number is not finite";
                    return;
                }
            // A CharacterController deeper in the tree does not count.
            if (isRoot && type == "CharacterController") found.controller = true;
            if (!IsCollider(type)) continue;
            // The tag belongs to the object, so each collider on a tagged object counts as the
            // capsule and none of them as a hit box.
            if (capsuleTag)
                found.capsule = true;
            else
                ++found.hitBoxes;
        }
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) Walk(child, here, false, found, file);
}

}  // namespace

std::string CheckCharacterTemplate(const nlohmann::json& root, const std::string& file) {
    Found found;
    Walk(root, "", true, found, file);
    if (!found.error.empty()) return found.error;
    std::string name = root.is_object() ? root.value("name", std::string("GameObject")) : "?";
    auto missing = [&](const char* field, const char* what) {
        return file + ": " + name + ": " + field + ": " + what;
    };
    // The first missing part is reported. A root that is no object leaves Found untouched, so it
    // ends here with "?" as its name.
    if (!found.controller) return missing("components", "no CharacterController on the root");
    if (!found.capsule) return missing("Capsule", "no collider tagged \"Capsule\"");
    // The tagged capsule is not in this count: a capsule and two other colliders still fail, a
    // capsule and three pass.
    if (found.hitBoxes < 3) return missing("components", "fewer than three hit-box colliders");
    if (!found.mount) return missing("CameraMount", "no camera mount");
    return {};
}

}  // namespace vx::game
