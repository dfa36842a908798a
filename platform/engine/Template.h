// Template: an object tree read from content/resources/<path>.json, checked when loaded.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vx {

class Template {
public:
    Template(std::string path, std::string file, nlohmann::json root)
        : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const nlohmann::json& root() const { return root_; }
    // The root object's name, as instances are named.
    std::string name() const { return root_.value("name", path_.substr(path_.rfind('/') + 1)); }

private:
    std::string path_, file_;
    nlohmann::json root_;
};

}  // namespace vx
