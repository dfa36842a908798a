// TempPath: a scratch file or folder name that is this test process's own, so the same test run
// at once from two checkouts (or two ctest jobs) never reads the other's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vx::test {

inline std::filesystem::path TempPath(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()));
}

}  // namespace vx::test
