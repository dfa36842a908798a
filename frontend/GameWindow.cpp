// GameWindow: creating the window and context, and the calls the loop makes on them.
#include "GameWindow.h"

#include <SDL2/SDL.h>

namespace vx {
namespace {

// Open builds the window in stages: SDL video, window, GL context, function table, swap interval.
// Each stage needs the one before it, and a failure returns null with the reason while the
// half-built object's destructor releases what exists so far. GetProc adapts SDL's lookup to the
// signature that GlFunctions::Load expects.
void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Created only after SDL video has started, so the destructor's SDL_QuitSubSystem is matched
    // by exactly one successful init.
    std::unique_ptr<GameWindow> w(new GameWindow());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    const char* missing = nullptr;
    // The lookup relies on the context being current, which SDL_GL_CreateContext has just seen to.
    if (!w->gl_.Load(&GetProc, &missing)) {
        error = std::string("OpenGL lacks ") + (missing ? missing : "an entry point");
        return nullptr;
    }
    // Stays false for a hidden window or when the driver refuses the interval.
    w->vsync_ = !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
    if (options.hidden) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    // A rate of 0 means unknown to SDL; the default of 60 then stands.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->window_), &mode) == 0 &&
        mode.refresh_rate > 0)
        w->refreshRate_ = mode.refresh_rate;
    return w;
}

GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GameWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 GameWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void GameWindow::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace vx
