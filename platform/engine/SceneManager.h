// SceneManager: loads scenes by name from content/scenes, at once or over several frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

class World;

// Progress of an asynchronous load; the scene switches at a frame end once progress is 0.9
// and activation is allowed.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
    std::string error;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    // Switches scene at the end of this frame; false when no such scene exists.
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Switches at once (start-up, tools, tests); false with a log line on a broken file.
    // Asked for while the World steps a frame, the file is read now and the switch waits for
    // the frame's end, like LoadScene; errors in the objects are then logged there.
    bool LoadSceneNow(const std::string& name);
    bool LoadSceneFromJson(const std::string& name, const nlohmann::json& doc,
                           const std::string& file);

    const std::string& activeSceneName() const;
    bool SceneExists(const std::string& name) const;
    void ApplyPendingLoads();

private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        nlohmann::json doc;
        int stage = 0;  // 0: to read, 1: read, waiting to activate
        std::string file;
    };
    bool Switch(const std::string& name, const nlohmann::json& doc, const std::string& file);
    std::string FileFor(const std::string& name) const;
    bool ReadScene(const std::string& name, nlohmann::json& doc, std::string& error) const;

    World& world_;
    std::vector<Pending> pending_;
    bool switching_ = false;  // a switch at once is building or waking its scene
};

}  // namespace vx
