// Resources: loading, checking and caching content by resource path.
#include "Resources.h"

#include <filesystem>
#include <fstream>

#include "ContentError.h"
#include "ContentLoader.h"
#include "FieldCodec.h"
#include "GameObject.h"
#include "World.h"

namespace fs = std::filesystem;

namespace vx {

// Turns resource paths into files under content/resources and caches what it reads from them, so
// later requests for a path share one object. A path is split at its slashes and refused if a part
// is empty, "." or "..", which also rules out "a//b" and "a/". Failures are not cached, so the
// next request tries the file again. A template must pass a trial build before it is cached;
// Instantiate then builds a fresh copy each time and wakes it. LoadOrThrow lets ContentError out,
// while Load and Instantiate turn it into a log line and null.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::string Resources::FileFor(std::string_view path, std::string_view ext) const {
    return world_.contentDir() + "/resources/" + std::string(path) + std::string(ext);
}

// Looks only for a template's .json file: pictures and sounds don't count, and a file with broken
// content still gives true.
bool Resources::Exists(std::string_view path) const {
    return IsSafePath(path) && fs::is_regular_file(FileFor(path, ".json"));
}

std::shared_ptr<const Template> Resources::LoadOrThrow(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    // An invalid path is never joined to the content folder; it goes into the error just as the
    // caller gave it.
    std::string file = IsSafePath(path) ? FileFor(path, ".json") : std::string(path);
    if (!IsSafePath(path)) throw ContentError(file, "", "", "", "not a valid resource path");
    std::ifstream in(file);
    if (!in) throw ContentError(file, "", "", "", "no such template");
    // With exceptions switched off, the parser reports bad JSON as a discarded value, which the
    // next line turns into a ContentError.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw ContentError(file, "", "", "", "not valid JSON");
    auto t = std::make_shared<const Template>(std::string(path), file, std::move(doc));
    // Building it once checks every component, field and path; the trial copy never wakes.
    ContentContext ctx{world_, file};
    world_.DestroyImmediate(ContentLoader(world_).BuildResolved(t->root(), nullptr, ctx));
    // Reached only when the trial build did not throw, so a cached template has been built
    // successfully once.
    templates_.emplace(std::string(path), t);
    return t;
}

std::shared_ptr<const Template> Resources::Load(std::string_view path) {
    try {
        return LoadOrThrow(path);
    } catch (const ContentError& e) {
        world_.log().Errorf("Resources.Load(\"{}\") failed: {}", path, e.what());
        return nullptr;
    }
}

std::vector<std::shared_ptr<const Template>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const Template>> out;
    std::string dir = world_.contentDir() + "/resources/" + std::string(folder);
    if (!IsSafePath(folder) || !fs::is_directory(dir)) return out;
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    // Directory iteration has no fixed order; sorting makes the result the same on each machine. A
    // template that fails to load is logged by Load and left out of the list.
    std::sort(names.begin(), names.end());
    for (auto& n : names)
        if (auto t = Load(std::string(folder) + "/" + n)) out.push_back(t);
    return out;
}

Texture Resources::LoadTexture(std::string_view path, bool logMissing) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string file = IsSafePath(path) ? FileFor(path, ".png") : "";
    auto asset = std::make_shared<TextureAsset>();
    // An invalid path leaves file empty, so it ends in the same warning and null as an unreadable
    // picture.
    if (file.empty() || !ReadPngSize(file, asset->width, asset->height)) {
        if (logMissing) world_.log().Warningf("No picture at resource path \"{}\"", path);
        return nullptr;
    }
    asset->path = std::string(path);
    asset->file = file;
    textures_.emplace(std::string(path), asset);
    return asset;
}

AudioClip Resources::LoadAudioClip(std::string_view path, bool logMissing) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::string file = IsSafePath(path) ? FileFor(path, ".wav") : "";
    auto asset = std::make_shared<AudioClipAsset>();
    if (file.empty() || !ReadWavInfo(file, asset->length, asset->frequency, asset->channels)) {
        if (logMissing) world_.log().Warningf("No sound at resource path \"{}\"", path);
        return nullptr;
    }
    // Keeps the part after the last slash: "music/theme" gives "theme". Without a slash, rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    asset->name = std::string(path.substr(path.rfind('/') + 1));
    asset->path = std::string(path);
    asset->file = file;
    clips_.emplace(std::string(path), asset);
    return asset;
}

void Resources::AddAudioClip(std::string path, AudioClip clip) {
    // Replaces a clip already cached under this path. LoadAudioClip looks in this map first, so
    // the registered clip also wins over a .wav file of the same path.
    clips_[std::move(path)] = std::move(clip);
}

GameObject* Resources::Instantiate(std::string_view path, std::optional<Vector3> position,
                                   std::optional<Quaternion> rotation, Transform* parent) {
    auto t = Load(path);
    return t ? Instantiate(*t, position, rotation, parent) : nullptr;
}

GameObject* Resources::Instantiate(const Template& t, std::optional<Vector3> position,
                                   std::optional<Quaternion> rotation, Transform* parent) {
    try {
        ContentContext ctx{world_, t.file()};
        ContentLoader loader(world_);
        GameObject& go = loader.BuildResolved(t.root(), parent, ctx);
        // The placement is set before Wake, so code that runs on waking already sees the requested
        // position and rotation.
        if (position) go.transform().SetPosition(*position);
        if (rotation) go.transform().SetRotation(*rotation);
        loader.Wake(go);
        return &go;
    } catch (const ContentError& e) {
        world_.log().Errorf("Instantiate(\"{}\") failed: {}", t.path(), e.what());
        return nullptr;
    }
}

}  // namespace vx
