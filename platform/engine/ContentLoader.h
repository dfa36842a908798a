// ContentLoader: builds object trees from content JSON and writes live trees back to it.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ContentContext.h"
#include "ContentRepeat.h"

namespace vx {

class World;
class GameObject;
class Transform;
class Scene;
class Template;
class Component;

class ContentLoader {
public:
    explicit ContentLoader(World& world) : world_(world) {}

    // Builds one tree under `parent`; not yet awake. Throws ContentError, leaving nothing behind.
    GameObject& BuildTree(const nlohmann::json& node, Transform* parent, ContentContext& ctx);
    // Builds a tree and resolves its references (ctx.root becomes the tree); not yet awake.
    GameObject& BuildResolved(const nlohmann::json& node, Transform* parent, ContentContext& ctx);
    // Awakes and enables a tree built here, once the caller has finished placing it.
    void Wake(GameObject& root);
    // Fills `scene` (not yet active) from a scene file's "objects"; throws ContentError.
    std::vector<GameObject*> BuildScene(const nlohmann::json& doc, const std::string& file);
    // Writes a live tree as a content node; references leaving the tree go to ctx.externals.
    nlohmann::json Serialize(GameObject& root, ContentContext& ctx);

private:
    GameObject& BuildNode(const nlohmann::json& node, Transform* parent, ContentContext& ctx,
                          const std::string& path);
    // A child or scene object, or each copy of one that repeats.
    void BuildChild(const nlohmann::json& node, Transform* parent, ContentContext& ctx,
                    const std::string& parentPath);
    GameObject& BuildFromTemplate(const nlohmann::json& node, Transform* parent,
                                  ContentContext& ctx, const std::string& path);
    void ApplyObjectFields(const nlohmann::json& node, GameObject& go, ContentContext& ctx);
    void AddComponents(const nlohmann::json& list, GameObject& go, ContentContext& ctx);
    void ReadFields(const nlohmann::json& fields, Component& c, const std::string& type,
                    ContentContext& ctx, bool allowType);
    void ApplyOverrides(const nlohmann::json& overrides, GameObject& go, ContentContext& ctx);
    nlohmann::json SerializeNode(GameObject& go, ContentContext& ctx);

    World& world_;
    int depth_ = 0;
    int repeatBudget_ = kMaxRepeated;  // objects this load may still make by repeating
};

}  // namespace vx
