// SceneManager: reading, checking and switching scenes; a broken scene keeps the current one.
#include "SceneManager.h"

#include <filesystem>
#include <fstream>

#include "ContentError.h"
#include "ContentLoader.h"
#include "GameObject.h"
#include "Resources.h"
#include "World.h"

namespace vx {

// Loads scenes in two steps: the file is read into JSON, then Switch builds a new Scene from it
// and installs that in the World. LoadScene and LoadSceneAsync only queue a Pending entry, which
// ApplyPendingLoads works through by stage: -1 reads now and switches in a later call, 0 reads and
// switches in one call, 1 has its JSON and waits to activate. LoadSceneNow and LoadSceneFromJson
// switch directly, or queue at stage 1 when the caller might be freed by the switch. The new scene
// is installed only after it was built without a ContentError, so until then the current one
// stays.
std::string SceneManager::FileFor(const std::string& name) const {
    return world_.contentDir() + "/scenes/" + name + ".json";
}

bool SceneManager::SceneExists(const std::string& name) const {
    return Resources::IsSafePath(name) && std::filesystem::is_regular_file(FileFor(name));
}

const std::string& SceneManager::activeSceneName() const {
    return world_.ActiveScene().name();
}

bool SceneManager::ReadScene(const std::string& name, nlohmann::json& doc,
                             std::string& error) const {
    if (!SceneExists(name)) {
        error = "no scene named \"" + name + "\"";
        return false;
    }
    std::ifstream in(FileFor(name));
    doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = FileFor(name) + ": not valid JSON";
        return false;
    }
    return true;
}

// True means only that the file exists and the load is queued; broken content shows up later, in
// the log. The operation in the entry is not handed out, but it lets ApplyPendingLoads treat both
// kinds of load alike.
bool SceneManager::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        world_.log().Errorf("Scene \"{}\" couldn't be loaded: no such scene", name);
        return false;
    }
    pending_.push_back({name, std::make_shared<AsyncOperation>(), {}, 0, FileFor(name)});
    return true;
}

// The result is never null: for an unknown scene the operation comes back already done and failed,
// with its error set.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!SceneExists(name)) {
        op->isDone = op->failed = true;
        op->error = "no scene named \"" + name + "\"";
        world_.log().Errorf("Scene \"{}\" couldn't be loaded: no such scene", name);
        return op;
    }
    // Marked async by a held operation: it reads on one frame end and switches on a later one.
    pending_.push_back({name, op, {}, -1, FileFor(name)});
    return op;
}

// True can also mean that the switch was queued, so activeSceneName may still give the old scene.
bool SceneManager::LoadSceneNow(const std::string& name) {
    nlohmann::json doc;
    std::string error;
    if (!ReadScene(name, doc, error)) {
        world_.log().Errorf("Scene \"{}\" couldn't be loaded: {}", name, error);
        return false;
    }
    return LoadSceneFromJson(name, doc, FileFor(name));
}

bool SceneManager::LoadSceneFromJson(const std::string& name, const nlohmann::json& doc,
                                     const std::string& file) {
    // Switching frees the current objects: inside a frame, a running sequence or another
    // switch's wake-up, the code that asked may be one of them, so it waits for the frame's end.
    if (world_.frameLocked() || switching_ || world_.sequences().InsideSequence()) {
        pending_.push_back({name, std::make_shared<AsyncOperation>(), doc, 1, file});
        return true;
    }
    // Clears switching_ on every way out, including an exception; a flag left set would send all
    // later direct loads to the queue.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(switching_);
    return Switch(name, doc, file);
}

bool SceneManager::Switch(const std::string& name, const nlohmann::json& doc,
                          const std::string& file) {
    auto scene = std::make_unique<Scene>(name);
    if (doc.is_object() && doc.contains("settings")) scene->SetSettings(doc["settings"]);
    // Still used after the unique_ptr is moved into the World: the move changes the owner, not the
    // object's address.
    Scene& target = *scene;
    world_.SetBuildTarget(BuildKey{}, &target);
    ContentLoader loader(world_);
    std::vector<GameObject*> roots;
    try {
        roots = loader.BuildScene(doc, file);
    } catch (const ContentError& e) {
        // The build target points into the scene that is freed on return, so it must be cleared
        // here as well as after a successful build.
        world_.SetBuildTarget(BuildKey{}, nullptr);
        world_.log().Errorf("Scene \"{}\" couldn't be loaded: {}", name, e.what());
        return false;
    }
    world_.SetBuildTarget(BuildKey{}, nullptr);
    world_.InstallScene(BuildKey{}, std::move(scene));
    const auto& settings = target.settings();
    // Set on each switch so that the last scene's step does not carry over: a missing or
    // non-numeric value gives 0.02, and 0 is raised to 0.001.
    world_.time().fixedDeltaTime =
        settings.contains("fixedDeltaTime") && settings["fixedDeltaTime"].is_number()
            ? std::max(0.001f, settings["fixedDeltaTime"].get<float>())
            : 0.02f;
    // Waking comes after installing the scene and setting its step, so woken code runs with both
    // in place.
    for (GameObject* r : roots) loader.Wake(*r);
    world_.NotifySceneLoaded(BuildKey{});
    world_.log().Infof("Loaded scene \"{}\" with {} objects", name, target.ObjectCount());
    return true;
}

void SceneManager::ApplyPendingLoads() {
    // The queue is taken out first because a switch wakes objects, and those may queue further
    // loads; adding to the vector being walked would invalidate the loop.
    auto pending = std::move(pending_);
    pending_.clear();
    std::vector<Pending> keep;
    for (auto& p : pending) {
        if (p.stage == -1) {  // async: read now, switch on a later frame
            std::string error;
            if (!ReadScene(p.name, p.doc, error)) {
                p.op->isDone = p.op->failed = true;
                p.op->error = error;
                world_.log().Errorf("Scene \"{}\" couldn't be loaded: {}", p.name, error);
                continue;
            }
            // Progress stops at 0.9 and the entry is kept, so even a scene that may activate at
            // once needs a second call to switch.
            p.op->progress = 0.9f;
            p.stage = 1;
            keep.push_back(std::move(p));
            continue;
        }
        if (p.stage == 1 && !p.op->allowSceneActivation) {
            keep.push_back(std::move(p));
            continue;
        }
        if (p.stage == 0) {
            std::string error;
            if (!ReadScene(p.name, p.doc, error)) {
                world_.log().Errorf("Scene \"{}\" couldn't be loaded: {}", p.name, error);
                continue;
            }
        }
        // Entries switch in queue order, so with two loads due in one call both scenes are built
        // and the later one remains.
        bool ok = Switch(p.name, p.doc, p.file);
        p.op->progress = 1;
        p.op->isDone = true;
        p.op->failed = !ok;
        if (!ok) p.op->error = "the scene file is broken (see the log)";
    }
    // Held entries go back in front of loads queued during this call, which keeps the order of the
    // requests.
    pending_.insert(pending_.begin(), std::make_move_iterator(keep.begin()),
                    std::make_move_iterator(keep.end()));
}

}  // namespace vx
