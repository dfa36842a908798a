// OverlayRenderer: 2D drawing over the scene (widgets, GUI pass, touch controls), through
// Dear ImGui's draw lists, font atlas and OpenGL 3 renderer.
#pragma once

#include <string>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace vx {

class OverlayRenderer {
public:
    OverlayRenderer() = default;
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Needs the GL context current; false with the reason.
    bool Init(std::string& error);
    void BeginFrame(int width, int height, float dt);
    // Drawn first (widgets) and last (GUI pass, touch controls).
    ImDrawList* back();
    ImDrawList* front();
    ImFont* font() const { return font_; }
    // Font size the atlas was baked at, in pixels; draws at other sizes scale it.
    float baseFontSize() const { return baseFontSize_; }
    void EndFrame();

private:
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    float baseFontSize_ = 13;
    bool backendReady_ = false;
};

}  // namespace vx
