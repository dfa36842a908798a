// SceneRenderer: the two passes (shadow depth, lit colour) over the collected draw items.
#include "SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "SceneLook.h"
#include "SurfacePatterns.h"
#include "UnitMeshes.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/media/Light.h"
#include "platform/render/Camera.h"

namespace vx {
namespace {

// Draws a World's shapes in up to two passes. Init must succeed before Render: it builds both
// programs, uploads the unit meshes and makes the depth texture. Render collects the items afresh,
// takes its view from the main camera or from OverviewView, lets RenderShadows fill the depth
// texture through the matrix from ShadowMatrix, and then samples that texture in the lit pass with
// the same matrix. DrawItems serves both passes. A zero shadow framebuffer handle means shadows
// are unavailable.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vLight = uLightMatrix * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit() gives the share of sunlight reaching a point, from 0 to 1. Points outside the light's box
// count as lit, so shadows end at its edge instead of darkening the rest of the scene. Soft mode
// averages four diagonal samples: three that return 1 and one that returns 0 give 0.75. The array
// sizes here must stay equal to kMaxLocalLights.
const char* kLitFragmentHead = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
// Point and spot lights: position and range; colour; direction and cosine of half the cone
// (spots) or (0, 0, 0, -2) for points.
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColor[8];
uniform vec4 uLightCone[8];
uniform int uFog;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform float uFogDensity;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;  // 0 off, 1 hard, 2 soft
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;
float Lit() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = 0.0015;
    if (uShadows == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
    return sum * 0.25;
}
)";

// Shadows dim only the sun's diffuse light and its highlight; ambient and local lights ignore
// them. Local light fades with the square of the remaining range: at 5 units from a light of range
// 10 it is 0.5 * 0.5 = 0.25. The fog factor f is the part of the surface colour that is kept, so
// linear fog from 25 to 160 leaves half of it at distance 92.5.
const char* kLitFragmentMain = R"(
void main() {
    vec3 n = normalize(vNormal);
    float shine;
    vec3 base = Surface(uColor.rgb, vWorld, n, shine);
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    float sunLit = Lit();
    vec3 light = uAmbient + uSunColor * diffuse * sunLit;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d = length(toLight);
        float range = max(uLightPosition[i].w, 0.001);
        if (d >= range) continue;
        vec3 l = toLight / max(d, 0.0001);
        float falloff = (1.0 - d / range) * (1.0 - d / range);
        float cone = dot(-l, uLightCone[i].xyz) >= uLightCone[i].w ? 1.0 : 0.0;
        light += uLightColor[i] * max(dot(n, l), 0.0) * falloff * cone;
    }
    vec3 color = base * light;
    if (shine > 0.0) {
        vec3 h = normalize(normalize(uCameraPosition - vWorld) - uSunDirection);
        color += uSunColor * shine * pow(max(dot(n, h), 0.0), 48.0) * sunLit;
    }
    if (uFog != 0) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        if (uFog == 2) f = exp(-uFogDensity * d);
        if (uFog == 3) f = exp(-(uFogDensity * d) * (uFogDensity * d));
        color = mix(uFogColor, color, f);
    }
    fragColor = vec4(color, uColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightMatrix;
void main() { gl_Position = uLightMatrix * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Only a reference to gl is kept, so the function table must outlive the renderer.
SceneRenderer::SceneRenderer(const GlFunctions& gl) : gl_(gl), lit_(gl), depth_(gl) {}

// Needs the GL context still current. Handles are zero until Init creates them, so a renderer
// whose Init failed early can be destroyed too.
SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        if (m.vbo) gl_.DeleteBuffers(1, &m.vbo);
        if (m.vao) gl_.DeleteVertexArrays(1, &m.vao);
    }
    if (shadowTexture_) gl_.DeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
}

void SceneRenderer::SetLocalLights(World& world) {
    int count = 0;
    for (Light* light : world.FindObjectsOfType<Light>()) {
        // Directional lights belong to FindSun. Once eight lights are taken, the others are
        // skipped in the order the World lists them, not by distance or brightness.
        if (light->type == LightType::Directional || count == kMaxLocalLights) continue;
        std::string i = std::to_string(count++);
        const Transform& t = light->transform();
        lit_.Set(("uLightPosition[" + i + "]").c_str(), glm::vec4(t.position(), light->range));
        lit_.Set(("uLightColor[" + i + "]").c_str(),
                 glm::vec3(light->color.r, light->color.g, light->color.b) *
                     std::max(light->intensity, 0.0f));
        // The shader compares a cosine with w, and a cosine is at least -1, so -2 lets a point
        // light through everywhere. A spot of 60 degrees stores cos(30), about 0.866; the clamp
        // keeps the half angle below 90.
        glm::vec4 cone(0, 0, 0, -2);  // every direction passes
        if (light->type == LightType::Spot)
            cone = glm::vec4(
                glm::normalize(t.forward()),
                std::cos(glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f)));
        lit_.Set(("uLightCone[" + i + "]").c_str(), cone);
    }
    // Slots past the count may still hold values from an earlier frame; the shader's loop stops
    // before them.
    lit_.Set("uLightCount", count);
}

SceneRenderer::Sun SceneRenderer::FindSun(World& world) {
    for (Light* light : world.FindObjectsOfType<Light>())
        if (light->type == LightType::Directional) {
            glm::vec3 c(light->color.r, light->color.g, light->color.b);
            // The 0.85 factor makes a white light of intensity 1 as bright as the default sun
            // below. A negative intensity counts as zero.
            return {glm::normalize(light->transform().forward()),
                    c * std::max(light->intensity, 0.0f) * 0.85f};
        }
    return {glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f)), glm::vec3(0.85f)};
}

glm::mat4 SceneRenderer::ShadowMatrix(const glm::vec3& focus, float distance,
                                      const glm::vec3& direction) {
    // Render calls this even when shadows are off, where the distance may be 0; the floor of 1
    // keeps the projection from dividing by zero.
    distance = std::max(distance, 1.0f);
    glm::vec3 dir = glm::normalize(direction);
    // For distance 50 the eye sits 100 units back along the light and the far plane lies at 200,
    // so casters well in front of and behind the focus fit in the depth range.
    glm::vec3 eye = focus - dir * (distance * 2);
    // Any up that is not parallel to the light will do.
    glm::vec3 up = std::abs(dir.z) > 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    glm::mat4 view = glm::lookAtLH(eye, focus, up);
    // The NO variant yields depth from -1 to 1, which Lit() maps to 0 to 1 before comparing.
    // Changing one requires changing the other.
    glm::mat4 projection =
        glm::orthoLH_NO(-distance, distance, -distance, distance, 0.1f, distance * 4);
    return projection * view;
}

bool SceneRenderer::Init(std::string& error) {
    // The head must come first because it carries the #version line. The patterns go before the
    // main part, which calls Surface() without declaring it.
    std::string fragment = std::string(kLitFragmentHead) + kSurfacePatterns + kLitFragmentMain;
    if (!lit_.Build(kLitVertex, fragment.c_str(), error)) return false;
    if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
    UploadMeshes();
    gl_.GenTextures(1, &shadowTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, shadowTexture_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                   GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what a sampler2DShadow needs: a lookup returns the result of the depth
    // test, 1 for lit, rather than the stored depth.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.GenFramebuffers(1, &shadowFbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so colour drawing and reading are turned off; otherwise
    // OpenGL 3.3 would report the framebuffer as incomplete.
    gl_.DrawBuffer(GL_NONE);
    gl_.ReadBuffer(GL_NONE);
    bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Shadows are optional: drawing goes on without them.
        gl_.DeleteFramebuffers(1, &shadowFbo_);
        // Render tests this handle and falls back to shadow mode 0. The texture is kept and still
        // gets bound in the lit pass.
        shadowFbo_ = 0;
    }
    return true;
}

void SceneRenderer::UploadMeshes() {
    // The index is the UnitMesh value, and DrawItems looks meshes up the same way. A new UnitMesh
    // needs a larger meshes_ array and a higher limit here.
    for (int i = 0; i < 4; ++i) {
        std::vector<MeshVertex> vertices = UnitMeshes::Build(static_cast<UnitMesh>(i));
        Mesh& m = meshes_[i];
        gl_.GenVertexArrays(1, &m.vao);
        gl_.GenBuffers(1, &m.vbo);
        gl_.BindVertexArray(m.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                       vertices.data(), GL_STATIC_DRAW);
        gl_.EnableVertexAttribArray(0);
        // The null offset relies on the position being the first member of MeshVertex, as three
        // floats.
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(vertices.size());
    }
    gl_.BindVertexArray(0);
}

// The caller must have made the program current and set its per-pass uniforms; only the per-item
// ones are set here. The depth program has just uModel, so the others are left out in the shadow
// pass.
void SceneRenderer::DrawItems(GlProgram& program, const std::vector<DrawItem>& items,
                              bool shadowPass) {
    for (const DrawItem& item : items) {
        if (shadowPass && !item.castShadows) continue;
        const Mesh& m = meshes_[static_cast<int>(item.mesh)];
        program.Set("uModel", item.model);
        if (!shadowPass) {
            // The inverse transpose keeps normals perpendicular to their surface when a shape is
            // scaled unevenly, such as a flat wide box. The shader normalizes the result.
            program.Set("uNormalMatrix", glm::mat3(glm::inverseTranspose(item.model)));
            program.Set("uColor", item.color);
            program.Set("uMaterial", item.material);
        }
        gl_.BindVertexArray(m.vao);
        gl_.DrawArrays(GL_TRIANGLES, 0, m.count);
    }
    gl_.BindVertexArray(0);
}

void SceneRenderer::RenderShadows(const std::vector<DrawItem>& items,
                                  const glm::mat4& lightMatrix) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl_.Viewport(0, 0, shadowSize_, shadowSize_);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    // Pushes stored depths slightly away from the light so that surfaces do not shadow themselves.
    // It works together with the bias in Lit(), and must be off again before the lit pass.
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(1.5f, 2.0f);
    depth_.Use();
    depth_.Set("uLightMatrix", lightMatrix);
    DrawItems(depth_, items, true);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Expects at least one item, since empty input would leave the inverted starting bounds in place;
// Render returns before that. Only item centres are measured, not their sizes.
SceneRenderer::View SceneRenderer::OverviewView(const std::vector<DrawItem>& items, float aspect) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const DrawItem& d : items) {
        glm::vec3 c = d.model * glm::vec4(0, 0, 0, 1);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    glm::vec3 centre = (lo + hi) * 0.5f;
    // Centres spread over 40 by 0 by 30 have a diagonal of 50 and so a radius of 25, which puts
    // the eye 13.75 above and 26.25 behind the middle. The lower bound keeps a single shape, with
    // zero spread, from putting the eye on its own target.
    float radius = std::clamp(glm::length(hi - lo) * 0.5f, 5.0f, 500.0f);
    // From the south, above, looking down at the middle, far enough to see most of it.
    glm::vec3 eye = centre + glm::vec3(0, radius * 0.55f, -radius * 1.05f);
    View v;
    v.position = eye;
    v.forward = glm::normalize(centre - eye);
    v.viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, radius * 6) *
                       glm::lookAtLH(eye, centre, glm::vec3(0, 1, 0));
    return v;
}

void SceneRenderer::Render(World& world, int width, int height) {
    if (&world.ActiveScene() != lookedAt_) {  // a new scene brings its own sky and air
        lookedAt_ = &world.ActiveScene();
        ApplySceneLook(world);
    }
    const RenderSettings& rs = world.render();
    gl_.Viewport(0, 0, width, height);
    gl_.ClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Reset before the early returns, so a frame that draws nothing reports zero.
    lastDrawCount_ = 0;
    if (width <= 0 || height <= 0) return;
    std::vector<DrawItem> items = SceneCollector::Collect(world);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    View view;
    if (Camera* camera = Camera::main(world)) {
        view.position = camera->transform().position();
        view.forward = camera->transform().forward();
        view.viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        // Rearms the message, so it is logged once for each stretch without a camera rather than
        // once per frame.
        warnedNoCamera_ = false;
    } else {
        if (items.empty()) return;  // a menu: nothing to look at, the sky is the backdrop
        if (!warnedNoCamera_) world.log().Info("no main camera in the scene; showing an overview");
        warnedNoCamera_ = true;
        view = OverviewView(items, aspect);
    }
    // Opaque first, then see-through shapes over them.
    std::stable_partition(items.begin(), items.end(),
                          [](const DrawItem& d) { return d.color.w >= 0.999f; });
    // Counts collected items, not draw calls; the shadow pass adds nothing to it.
    lastDrawCount_ = items.size();

    const QualitySettings& q = world.quality();
    glm::vec3 cameraPos = view.position;
    int shadowMode = 0;
    if (shadowFbo_ && q.shadows != ShadowQuality::Disable && q.shadowDistance > 0)
        shadowMode = q.shadows == ShadowQuality::HardOnly ? 1 : 2;
    // Centres the shadow box ahead of the camera, where shadows are seen: a shadow distance of 40
    // puts the focus 20 units in front.
    glm::vec3 focus = cameraPos + view.forward * (q.shadowDistance * 0.5f);
    Sun sun = FindSun(world);
    glm::mat4 lightMatrix = ShadowMatrix(focus, q.shadowDistance, sun.direction);

    // Set before the shadow pass because that pass needs it too: OpenGL writes no depth while the
    // depth test is disabled.
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.FrontFace(GL_CCW);
    if (shadowMode) {
        RenderShadows(items, lightMatrix);
        // RenderShadows leaves the viewport at the shadow map's size.
        gl_.Viewport(0, 0, width, height);
    }

    // The shadow pass left the depth program current, so the lit one has to be selected before
    // drawing.
    lit_.Use();
    lit_.Set("uViewProjection", view.viewProjection);
    lit_.Set("uLightMatrix", lightMatrix);
    lit_.Set("uSunDirection", sun.direction);
    lit_.Set("uSunColor", sun.color);
    SetLocalLights(world);
    // The added 0.1 keeps faces turned from the sun visible even when the ambient light is black.
    lit_.Set("uAmbient", Rgb(rs.ambientLight) + glm::vec3(0.1f));
    lit_.Set("uCameraPosition", cameraPos);
    // The shader reads the enum as a number, so FogMode must keep 1 for linear, 2 for exponential
    // and 3 for exponential squared.
    lit_.Set("uFog", rs.fog ? static_cast<int>(rs.fogMode) : 0);
    lit_.Set("uFogDensity", rs.fogDensity);
    lit_.Set("uFogColor", Rgb(rs.fogColor));
    lit_.Set("uFogStart", rs.fogStartDistance);
    lit_.Set("uFogEnd", rs.fogEndDistance);
    lit_.Set("uShadows", shadowMode);
    lit_.Set("uShadowTexel", 1.0f / static_cast<float>(shadowSize_));
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, shadowTexture_);
    lit_.Set("uShadowMap", 0);
    // Blending stays on for opaque items as well; their alpha of about 1 simply replaces what is
    // behind them.
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawItems(lit_, items, false);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_DEPTH_TEST);
}

}  // namespace vx
