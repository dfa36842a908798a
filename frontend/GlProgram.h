// GlProgram: a compiled and linked shader program with cached uniform locations.
#pragma once

#include <string>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "GlFunctions.h"

namespace vx {

class GlProgram {
public:
    GlProgram(const GlFunctions& gl) : gl_(gl) {}
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's message in `error`.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { gl_.UseProgram(id_); }
    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const glm::vec3& v);
    void Set(const char* name, const glm::vec4& v);
    void Set(const char* name, const glm::mat3& m);
    void Set(const char* name, const glm::mat4& m);

private:
    GLint Location(const char* name);
    GLuint Compile(GLenum kind, const char* source, std::string& error);

    const GlFunctions& gl_;
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace vx
