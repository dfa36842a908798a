// RenderComponents: registers the render components with a World's component registry.
#pragma once

namespace vx {

class ComponentRegistry;

// Makes "Camera" and "MeshRenderer" available to scenes and templates.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace vx
