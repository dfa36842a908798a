// FrontendApp: the window loop.
#include "FrontendApp.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <SDL2/SDL.h>

#include "MediaBridge.h"
#include "OverlayRenderer.h"
#include "SceneRenderer.h"
#include "Screenshot.h"
#include "SdlAudio.h"
#include "SdlInput.h"
#include "TextureCache.h"
#include "TouchOverlay.h"
#include "UiBridge.h"
#include "UiPainter.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace vx {
namespace {

using Clock = std::chrono::steady_clock;
// Drives one World through a window: Open builds the window, renderers, sound and input, and Run
// then repeats poll, sync, step, render, UI and swap until something ends it. The built objects
// live in Parts, and a null parts_ means nothing is open, which Run and Capture check first.
// SyncScreen carries state both ways between the World's screen and cursor settings and SDL, and
// runs before each step so the game sees the current size. The World holds pointers into Parts, so
// the destructor unhooks them before freeing it.
double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

// SDL's own messages go into the World's log, in the program's one line format, while the
// frontend is open; the function SDL had before comes back after.
struct FrontendApp::SdlLogRoute {
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;

    // The old function must be read before it is replaced, or the destructor would have nothing to
    // restore. SDL keeps the raw pointer to the log, so the log must outlive this object.
    explicit SdlLogRoute(Log& log) {
        SDL_LogGetOutputFunction(&previous, &previousData);
        SDL_LogSetOutputFunction(&Forward, &log);
    }
    ~SdlLogRoute() { SDL_LogSetOutputFunction(previous, previousData); }

    static void Forward(void* log, int, SDL_LogPriority priority, const char* message) {
        // Tested from the most severe down, so critical messages also land in Error, and verbose
        // ones fall through to Debug.
        LogLevel level = priority >= SDL_LOG_PRIORITY_ERROR  ? LogLevel::Error
                         : priority >= SDL_LOG_PRIORITY_WARN ? LogLevel::Warning
                         : priority >= SDL_LOG_PRIORITY_INFO ? LogLevel::Info
                                                             : LogLevel::Debug;
        static_cast<Log*>(log)->Write(level, std::string("SDL: ") + message);
    }
};

// Members are destroyed in reverse order, so the window, declared first, goes last and its GL
// context outlives the renderers and textures built on it.
struct FrontendApp::Parts {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<OverlayRenderer> overlay;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<UiBridge> ui;
    SdlInput input;
    // These flags mirror what was last applied to the window, so SyncScreen calls SDL only when
    // the World's wish differs from them.
    bool cursorLocked = false;
    bool cursorVisible = true;
    bool fullScreen = false;
    glm::ivec2 shownSize{0};  // drawable size last written into the World's screen
};

FrontendApp::FrontendApp(World& world) : world_(world) {}

FrontendApp::~FrontendApp() {
    if (parts_) {
        // The World was given the address of the input inside Parts, so it has to be removed
        // before reset() frees that memory.
        world_.input().RemoveSource(&parts_->input);
        world_.application().urlOpener = nullptr;
        DetachAudio(world_);  // the World may outlive the device
        parts_.reset();
    }
    SDL_Quit();  // also ends SDL's system-bus connection
}

bool FrontendApp::Open(const FrontendOptions& options, std::string& error) {
    options_ = options;
    // Installed before the window is created so SDL's messages during start-up are caught too. The
    // check keeps a second Open from saving Forward itself as the previous function.
    if (!sdlLog_) sdlLog_ = std::make_unique<SdlLogRoute>(world_.log());
    auto parts = std::make_unique<Parts>();
    bool offscreen = !options.screenshot.empty() || options.benchmark;
    WindowOptions w = options.window;
    w.hidden = w.hidden || offscreen;
    parts->window = GameWindow::Open(w, error);
    if (!parts->window) return false;
    parts->scene = std::make_unique<SceneRenderer>(parts->window->gl());
    if (!parts->scene->Init(error)) return false;
    parts->overlay = std::make_unique<OverlayRenderer>();
    if (!parts->overlay->Init(error)) return false;
    parts->textures = std::make_unique<TextureCache>(parts->window->gl(), world_.log());
    parts->painter = std::make_unique<UiPainter>(*parts->textures, parts->overlay->font());
    parts->ui = std::make_unique<UiBridge>(world_);

    std::string audioError;
    // Sound is optional: a failure here leaves audio null and is logged, while a window or
    // renderer failure ends Open.
    parts->audio = SdlAudio::Open(audioError);
    if (parts->audio)
        AttachAudio(world_, parts->audio->mixer());
    else
        world_.log().Warning("no audio device (" + audioError + "); the game runs silent");

    parts->input.touchControlsShown = options.touchControls;
    // The address stays valid after the move into parts_ below, because moving a unique_ptr does
    // not move the object it owns.
    world_.input().AddSource(&parts->input);
    // Links the game opens (already checked to be web links) go to the system browser.
    world_.application().urlOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
    parts->fullScreen = options.window.fullscreen;
    world_.screen().fullScreen = parts->fullScreen;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(parts->window->sdl()), &ddpi, nullptr,
                          nullptr) == 0 &&
        ddpi > 0)
        world_.screen().dpi = ddpi;
    // Set only once every step that can fail has passed; an earlier return destroys the local
    // Parts instead. SyncScreen reads parts_, so it has to come after.
    parts_ = std::move(parts);
    SyncScreen();
    return true;
}

void FrontendApp::SyncScreen() {
    // A resolution the game asked for since the last frame resizes the window.
    Screen& screen = world_.screen();
    // A World size that differs from the one written last frame can only be a request. With
    // 1280x720 shown and 1600x900 now in the screen, the window is resized; a user dragging the
    // border changes only the drawable size and is not mistaken for one. The zero size skips the
    // first call, when nothing has been written yet.
    if (parts_->shownSize != glm::ivec2(0) &&
        (screen.width != parts_->shownSize.x || screen.height != parts_->shownSize.y) &&
        screen.width > 0 && screen.height > 0 && !parts_->fullScreen)
        SDL_SetWindowSize(parts_->window->sdl(), screen.width, screen.height);
    // Read after any resize and written back over the request, so the World holds the size the
    // window really has.
    glm::ivec2 size = parts_->window->DrawableSize();
    glm::ivec2 windowSize = parts_->window->WindowSize();
    parts_->shownSize = size;
    world_.screen().width = size.x;
    world_.screen().height = size.y;
    // SDL reports the mouse in window units, which can differ from drawable pixels on a high-DPI
    // display, so the input needs both sizes.
    parts_->input.SetWindowSize(windowSize.x, windowSize.y, size.x, size.y);
    // The game asks for full screen through its screen settings; follow it.
    if (world_.screen().fullScreen != parts_->fullScreen) {
        parts_->fullScreen = world_.screen().fullScreen;
        parts_->window->SetFullscreen(parts_->fullScreen);
    }
    bool locked = world_.input().cursorLocked();
    if (locked != parts_->cursorLocked) {
        parts_->cursorLocked = locked;
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        parts_->input.SetCursorLocked(locked);
    }
    // A locked cursor is hidden whatever the game's visibility flag says, and the flag takes
    // effect again on unlock.
    bool visible = world_.input().cursorVisible && !locked;
    if (visible != parts_->cursorVisible) {
        parts_->cursorVisible = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    parts_->input.touch().LoadLayout(world_.prefs());
    // The HUD lays itself out around the controls while they are shown.
    if (auto* ui = world_.GetSubsystem<UiSystem>()) {
        if (parts_->input.touchControlsShown)
            ui->touchControlAreas = parts_->input.touch().CoveredAreas();
        else
            ui->touchControlAreas.clear();
    }
}

void FrontendApp::ReportSoundProblems() {
    if (!parts_->audio) return;
    for (const std::string& clip : parts_->audio->mixer()->TakeProblems())
        world_.log().Warning("sound \"" + clip + "\" could not be read; it stays silent");
}

bool FrontendApp::PollEvents() {
    SDL_Event e;
    bool open = true;
    // The queue is drained even after a quit event, so the input still receives the remaining
    // events.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        parts_->input.HandleEvent(e, parts_->ui.get());
    }
    return open;
}

bool FrontendApp::Capture(const std::string& png, std::string& error) {
    if (!parts_) {
        error = "no window to take a picture of";
        return false;
    }
    glm::ivec2 size = parts_->window->DrawableSize();
    return Screenshot::Capture(parts_->window->gl(), size.x, size.y, png, error);
}

int FrontendApp::Run() {
    if (!parts_) return 1;
    const GlFunctions& gl = parts_->window->gl();
    // Runs that are captured, timed or driven by a callback advance 1/60 s per frame however long
    // the frame took, so their game time does not depend on the machine's speed.
    bool fixedStep = !options_.screenshot.empty() || options_.benchmark || options_.onFrame;
    auto last = Clock::now();
    long frame = 0;
    while (PollEvents() && !world_.application().quitRequested()) {
        auto start = Clock::now();
        float dt = fixedStep
                       ? 1.0f / 60.0f
                       : static_cast<float>(std::chrono::duration<double>(start - last).count());
        last = start;
        // With the default limit of 0.1, a two-second stall advances the game by only 0.1 s.
        dt = std::min(dt, options_.maxFrameTime);
        SyncScreen();

        world_.Step(dt);
        ReportSoundProblems();
        auto afterGame = Clock::now();
        glm::ivec2 size = parts_->window->DrawableSize();
        parts_->scene->Render(world_, size.x, size.y);
        // GL commands are queued, so without waiting here the scene's GPU time would be counted
        // under UI or the swap.
        if (options_.benchmark) gl.Finish();  // count the GPU's work where it was asked for
        auto afterRender = Clock::now();
        parts_->overlay->BeginFrame(size.x, size.y, dt);
        parts_->painter->DrawWidgets(world_, *parts_->overlay->back());
        parts_->painter->DrawGui(world_, *parts_->overlay->front());
        if (parts_->input.touchControlsShown)
            DrawTouchControls(*parts_->overlay->front(), parts_->overlay->font(),
                              parts_->input.touch());
        parts_->overlay->EndFrame();
        if (options_.benchmark) gl.Finish();
        auto afterUi = Clock::now();
        ++frame;
        if (options_.onFrame && !options_.onFrame(*this, frame)) return 0;

        // A frame count of 0 still draws one frame before the picture. It is taken before Swap,
        // since the back buffer's content is undefined afterwards.
        if (!options_.screenshot.empty() && frame >= std::max(options_.frames, 1)) {
            std::string error;
            if (!Screenshot::Capture(gl, size.x, size.y, options_.screenshot, error)) {
                std::fprintf(stderr, "vortanex: %s\n", error.c_str());
                return 1;
            }
            std::printf("Wrote %s (%dx%d) after %ld frames.\n", options_.screenshot.c_str(), size.x,
                        size.y, frame);
            return 0;
        }
        parts_->window->Swap();
        auto end = Clock::now();
        // These are sums, to be divided by frames for an average. The total also includes the
        // swap, so it exceeds the three parts together, but not the pacing sleep below.
        split_.frames++;
        split_.game += Ms(start, afterGame);
        split_.render += Ms(afterGame, afterRender);
        split_.ui += Ms(afterRender, afterUi);
        split_.total += Ms(start, end);
        if (options_.frames > 0 && frame >= options_.frames) break;
        // Without vsync, or when the game asks for fewer frames than the display shows, wait out
        // the frame ourselves.
        int refresh = parts_->window->refreshRate();
        int target = world_.application().targetFrameRate;
        // On a 60 Hz display a target of 30 gives 30, 144 gives 60, and zero or less gives 60. The
        // floor of 10 below caps the wait at 0.1 s per frame.
        int rate = target > 0 ? std::min(target, refresh) : refresh;
        double pace = 1.0 / std::max(rate, 10);
        // Vsync already paces a loop running at the refresh rate; a lower target needs the sleep
        // even then. At 30 frames per second, a frame that took 20 ms sleeps about 13 ms more.
        if (!fixedStep && (!parts_->window->vsync() || rate < refresh)) {
            double spent = std::chrono::duration<double>(Clock::now() - start).count();
            if (spent < pace)
                std::this_thread::sleep_for(std::chrono::duration<double>(pace - spent));
        }
    }
    return 0;
}

}  // namespace vx
