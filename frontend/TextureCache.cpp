// TextureCache: decoding PNGs with stb_image and uploading them.
#include "TextureCache.h"

#include <vector>

#include <stb/stb_image.h>

#include "platform/engine/Log.h"

namespace vx {

// Decodes pictures on first request and keeps them as GL textures, by file, until the cache is
// destroyed. A file that fails is stored under the shared placeholder's id, so it is read and
// logged once. That id can therefore sit under several files, which is why the destructor skips it
// in the map and deletes it separately. The GL context must be current for uploads and for
// destruction.
TextureCache::~TextureCache() {
    for (auto& [file, id] : byFile_)
        if (id != placeholder_) gl_.DeleteTextures(1, &id);
    if (placeholder_) gl_.DeleteTextures(1, &placeholder_);
}

GLuint TextureCache::Upload(const unsigned char* rgba, int width, int height, bool smooth) {
    GLuint id = 0;
    gl_.GenTextures(1, &id);
    gl_.BindTexture(GL_TEXTURE_2D, id);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Only level 0 is uploaded, so the filter must be one without mipmaps; GL's default would
    // leave the texture incomplete.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

GLuint TextureCache::placeholder() {
    if (placeholder_) return placeholder_;
    // A magenta and dark grey check board: plainly a missing picture, never mistaken for art.
    std::vector<unsigned char> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Halving the coordinates makes squares of 2 x 2 pixels: (1, 0) sums to 0 and is
            // magenta, (2, 0) sums to 1 and is grey.
            bool on = ((x / 2) + (y / 2)) % 2 == 0;
            unsigned char* p = &px[(y * 8 + x) * 4];
            p[0] = on ? 230 : 40, p[1] = on ? 0 : 40, p[2] = on ? 200 : 40, p[3] = 255;
        }
    placeholder_ = Upload(px.data(), 8, 8, false);
    return placeholder_;
}

GLuint TextureCache::Get(const Texture& texture) {
    if (!texture || texture->file.empty()) return placeholder();
    auto it = byFile_.find(texture->file);
    if (it != byFile_.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is the layout Upload expects.
    unsigned char* rgba = stbi_load(texture->file.c_str(), &w, &h, &channels, 4);
    GLuint id = 0;
    if (!rgba || w <= 0 || h <= 0) {
        log_.Warning("picture \"" + texture->path + "\" could not be read (" + texture->file +
                     "); showing a placeholder");
        id = placeholder();
    } else {
        id = Upload(rgba, w, h, true);
    }
    if (rgba) stbi_image_free(rgba);
    byFile_.emplace(texture->file, id);
    return id;
}

}  // namespace vx
