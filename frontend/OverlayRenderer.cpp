// OverlayRenderer: ImGui set up as a drawing and text backend only (no ImGui windows or input).
#include "OverlayRenderer.h"

#include <filesystem>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace vx {

OverlayRenderer::~OverlayRenderer() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

bool OverlayRenderer::Init(std::string& error) {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own state is kept between runs
    io.LogFilename = nullptr;
    const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    if (std::filesystem::exists(ttf, ec)) {
        baseFontSize_ = 32;
        // Latin, plus the few signs the HUD writes: the ellipsis of a cut name, the infinity of
        // unlimited ammunition.
        static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0x221E, 0x221E, 0};
        font_ = io.Fonts->AddFontFromFileTTF(ttf, baseFontSize_, nullptr, kRanges);
    }
    if (!font_) {
        baseFontSize_ = 13;
        font_ = io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the overlay renderer could not start";
        return false;
    }
    backendReady_ = true;
    return true;
}

void OverlayRenderer::BeginFrame(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

ImDrawList* OverlayRenderer::back() {
    return ImGui::GetBackgroundDrawList();
}
ImDrawList* OverlayRenderer::front() {
    return ImGui::GetForegroundDrawList();
}

void OverlayRenderer::EndFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace vx
