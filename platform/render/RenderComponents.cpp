// RenderComponents: the content names and fields of the render components.
#include "RenderComponents.h"

#include "Camera.h"
#include "MeshRenderer.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx {

// Binds content names to the fields of the camera and the mesh renderer, and lets a mesh renderer
// take its form from a Shape. The lookup of "Camera" stands for both registrations, so the two
// belong together in this function.
void RegisterRenderComponents(ComponentRegistry& registry) {
    if (registry.Find("Camera")) return;  // a second call must not rebind the fields
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth);
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Field("center", &MeshRenderer::center)
        .Field("color", &MeshRenderer::color)
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .TakesShape({"shape", "size"}, false, [](MeshRenderer& r, const Shape& s, bool keepCenter) {
            r.shape = s.kind;
            r.size = s.size();
            // With keepCenter set, the renderer's own centre stays while kind and size still come
            // from the shape.
            if (!keepCenter) r.center = s.center();
        });
}

}  // namespace vx
