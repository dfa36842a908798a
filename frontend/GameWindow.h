// GameWindow: the SDL window with its OpenGL 3.3 core context.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "GlFunctions.h"

struct SDL_Window;

namespace vx {

struct WindowOptions {
    std::string title = "Vortanex";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // screenshots and benchmarks need no visible window
};

class GameWindow {
public:
    // Null with the reason when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    const GlFunctions& gl() const { return gl_; }
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    void SetFullscreen(bool on);
    void Swap();
    // Whether swapping waits for the display; if not, the loop paces itself.
    bool vsync() const { return vsync_; }
    int refreshRate() const { return refreshRate_; }

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlFunctions gl_;
    bool vsync_ = false;
    int refreshRate_ = 60;
};

}  // namespace vx
