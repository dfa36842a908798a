// Screenshot: the current framebuffer written as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlFunctions.h"

namespace vx {

class Screenshot {
public:
    // Reads the back buffer (before the swap) and writes it; false with the reason.
    static bool Capture(const GlFunctions& gl, int width, int height, const std::string& file,
                        std::string& error);
    // Writes top-down RGBA rows; false if the file cannot be written.
    static bool WritePng(const std::string& file, int width, int height,
                         const std::vector<uint8_t>& rgba);
};

}  // namespace vx
