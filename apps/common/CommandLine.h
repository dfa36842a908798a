// CommandLine: option helpers shared by the command lines of the room service and its load
// driver, on top of CLI11.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace vx::cli {

// An option whose help shows the value it starts with, so `--help` documents the defaults.
template <class T>
CLI::Option* Setting(CLI::App& app, const std::string& name, T& value,
                     const std::string& help = "") {
    return app.add_option(name, value, help)->capture_default_str();
}

}  // namespace vx::cli
