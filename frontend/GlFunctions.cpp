// GlFunctions: looking the entry points up by name.
#include "GlFunctions.h"

namespace vx {

bool GlFunctions::Load(void* (*getProc)(const char*), const char** missing) {
#define VX_GL_LOAD(type, name)                          \
    name = reinterpret_cast<type>(getProc("gl" #name)); \
    if (!name) {                                        \
        if (missing) *missing = "gl" #name;             \
        return false;                                   \
    }
    VX_GL_FUNCTIONS(VX_GL_LOAD)
#undef VX_GL_LOAD
    return true;
}

}  // namespace vx
