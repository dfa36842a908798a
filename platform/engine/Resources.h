// Resources: templates, pictures and sounds by resource path under content/resources.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Assets.h"
#include "Math.h"
#include "Template.h"

namespace vx {

class World;
class GameObject;
class Transform;

class Resources {
public:
    explicit Resources(World& world) : world_(world) {}

    // A checked template, or null with the reason in the log (missing or broken file).
    std::shared_ptr<const Template> Load(std::string_view path);
    // The same, throwing ContentError instead of logging.
    std::shared_ptr<const Template> LoadOrThrow(std::string_view path);
    // Every template directly in `folder`, by name.
    std::vector<std::shared_ptr<const Template>> LoadAll(std::string_view folder);
    bool Exists(std::string_view path) const;

    // A picture or sound; a missing one logs (unless asked not to) and gives null.
    Texture LoadTexture(std::string_view path, bool logMissing = true);
    AudioClip LoadAudioClip(std::string_view path, bool logMissing = true);
    // Registers a clip made at run time under `path`.
    void AddAudioClip(std::string path, AudioClip clip);

    // Builds an awake instance of a template; null (and a log line) when it cannot be built.
    GameObject* Instantiate(std::string_view path, std::optional<Vector3> position = {},
                            std::optional<Quaternion> rotation = {}, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, std::optional<Vector3> position = {},
                            std::optional<Quaternion> rotation = {}, Transform* parent = nullptr);

    // Resource paths are relative and stay inside the content folder.
    static bool IsSafePath(std::string_view path);
    std::string FileFor(std::string_view path, std::string_view extension) const;

private:
    World& world_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
    std::map<std::string, Texture, std::less<>> textures_;
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace vx
