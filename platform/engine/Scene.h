// Scene: the objects of one loaded scene (or of the keep-across-loads set) and its settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // The scene file's "settings" block (physics step, navigation parameters, ...).
    const nlohmann::json& settings() const { return settings_; }
    void SetSettings(nlohmann::json s) { settings_ = std::move(s); }

    std::vector<GameObject*> GetRootGameObjects() const;
    // Every live object of the scene, in creation order.
    template <class F>
    void ForEachObject(F&& f) const {
        for (auto& o : objects_)
            if (o) f(*o);
    }
    size_t ObjectCount() const;

private:
    friend class World;
    std::string name_;
    nlohmann::json settings_ = nlohmann::json::object();
    std::vector<std::unique_ptr<GameObject>> objects_;  // null where an object was destroyed
};

}  // namespace vx
