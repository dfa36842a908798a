// GlProgram: compiling, linking and setting uniforms.
#include "GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace vx {

// Build compiles both shaders and links them into id_, and the Set overloads then write uniforms
// through Location, which asks GL for each name once and remembers the answer. Uniform calls act
// on the program in use, so Use must come before Set. The table is held by reference and needed
// again on destruction, so it and its context must outlive this object.
GlProgram::~GlProgram() {
    if (id_) gl_.DeleteProgram(id_);
}

GLuint GlProgram::Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = gl_.CreateShader(kind);
    gl_.ShaderSource(shader, 1, &source, nullptr);
    gl_.CompileShader(shader);
    GLint ok = 0;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        gl_.DeleteShader(shader);
        // GL never names a shader 0, so 0 can stand for failure.
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        gl_.DeleteShader(vs);
        return false;
    }
    id_ = gl_.CreateProgram();
    gl_.AttachShader(id_, vs);
    gl_.AttachShader(id_, fs);
    gl_.LinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = log;
        // The failed program stays in id_ for the destructor to delete.
        return false;
    }
    return true;
}

GLint GlProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = gl_.GetUniformLocation(id_, name);
    // A missing uniform gives -1, which is cached too; GL silently ignores writes to it.
    locations_.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, int v) {
    gl_.Uniform1i(Location(name), v);
}
void GlProgram::Set(const char* name, float v) {
    gl_.Uniform1f(Location(name), v);
}
void GlProgram::Set(const char* name, const glm::vec3& v) {
    gl_.Uniform3fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec4& v) {
    gl_.Uniform4fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::mat3& m) {
    // No transpose is needed, since glm stores matrices by column as GL expects.
    gl_.UniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* name, const glm::mat4& m) {
    gl_.UniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace vx
