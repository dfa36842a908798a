// SceneRenderer: draws a World's shapes from its main camera with a sun, shadows, fog and sky.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "GlFunctions.h"
#include "GlProgram.h"
#include "SceneCollector.h"

namespace vx {

class World;
class Camera;

class SceneRenderer {
public:
    explicit SceneRenderer(const GlFunctions& gl);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds shaders, meshes and the shadow map; false with the reason.
    bool Init(std::string& error);
    // Clears to the sky colour and draws the scene into the bound framebuffer (width x height).
    void Render(World& world, int width, int height);
    size_t lastDrawCount() const { return lastDrawCount_; }

    struct Sun {
        glm::vec3 direction;  // the way the light travels
        glm::vec3 color;
    };
    // The scene's first enabled directional light, or a default sun (down and from the side).
    static Sun FindSun(World& world);
    // Light view-projection covering `distance` metres around `focus`.
    static glm::mat4 ShadowMatrix(const glm::vec3& focus, float distance,
                                  const glm::vec3& direction);

private:
    struct View {
        glm::vec3 position{0};
        glm::vec3 forward{0, 0, 1};
        glm::mat4 viewProjection{1};
    };
    // Where to look from when the scene has no main camera: over the middle of its shapes.
    static View OverviewView(const std::vector<DrawItem>& items, float aspect);
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    static constexpr int kMaxLocalLights = 8;
    // The first point and spot lights of the scene, into the lit program's uniforms.
    void SetLocalLights(World& world);
    void UploadMeshes();
    void DrawItems(GlProgram& program, const std::vector<DrawItem>& items, bool shadowPass);
    void RenderShadows(const std::vector<DrawItem>& items, const glm::mat4& lightMatrix);

    const GlFunctions& gl_;
    GlProgram lit_;
    GlProgram depth_;
    std::array<Mesh, 4> meshes_{};
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 1024;
    size_t lastDrawCount_ = 0;
    bool warnedNoCamera_ = false;
    const void* lookedAt_ = nullptr;  // the scene whose look was last applied
};

}  // namespace vx
