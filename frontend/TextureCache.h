// TextureCache: pictures by file uploaded once as GL textures, with a placeholder for missing ones.
#pragma once

#include <map>
#include <string>

#include "GlFunctions.h"
#include "platform/engine/Assets.h"

namespace vx {

class Log;

class TextureCache {
public:
    TextureCache(const GlFunctions& gl, Log& log) : gl_(gl), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture; the placeholder (and one log line per file) when it is null,
    // missing or unreadable.
    GLuint Get(const Texture& texture);
    GLuint placeholder();

private:
    GLuint Upload(const unsigned char* rgba, int width, int height, bool smooth);

    const GlFunctions& gl_;
    Log& log_;
    std::map<std::string, GLuint> byFile_;
    GLuint placeholder_ = 0;
};

}  // namespace vx
