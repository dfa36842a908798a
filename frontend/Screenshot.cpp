// Screenshot: reading pixels back and encoding them with stb_image_write.
#include "Screenshot.h"

#include <cstring>

#include <stb/stb_image_write.h>

namespace vx {

// Reads the back buffer as RGBA bytes, turns the rows the right way up, makes the pixels opaque
// and passes them to WritePng. The GL context must be current.
bool Screenshot::Capture(const GlFunctions& gl, int width, int height, const std::string& file,
                         std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no pixels";
        return false;
    }
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl.Finish();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadBuffer(GL_BACK);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; PNG from the top.
    std::vector<uint8_t> rgba(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    // With height 3, output row 0 comes from GL row 2, row 1 stays and row 2 comes from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[y * row], &bottomUp[(height - 1 - y) * row], row);
    // Drawing see-through shapes can leave alpha below 255 in the framebuffer, which would make
    // the PNG itself partly transparent.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!WritePng(file, width, height, rgba)) {
        error = "cannot write \"" + file + "\"";
        return false;
    }
    return true;
}

bool Screenshot::WritePng(const std::string& file, int width, int height,
                          const std::vector<uint8_t>& rgba) {
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace vx
