// FrontendApp: one World in a window: device input in, scene, UI and sound out, frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "GameWindow.h"

namespace vx {

class World;
class FrontendApp;

struct FrontendOptions {
    WindowOptions window;
    bool touchControls = false;  // show the on-screen controls from the start
    std::string screenshot;      // write this PNG after `frames` frames, then stop
    int frames = 0;              // 0: run until the window closes or the game quits
    bool benchmark = false;      // time each part of the frame and print the split at the end
    float maxFrameTime = 0.1f;   // seconds; a stall never turns into a burst of physics steps
    // Called after each frame is drawn and before it is shown; returning false ends the run.
    // Set, every frame is 1/60 s of game time, so whatever it steps beside the World (the other
    // clients of a room, in a test) keeps the same clock; Capture takes a picture from it.
    std::function<bool(FrontendApp&, long frame)> onFrame;
};

// Frame time split over a run, in milliseconds per frame.
struct FrameSplit {
    long frames = 0;
    double game = 0, render = 0, ui = 0, total = 0;
};

class FrontendApp {
public:
    explicit FrontendApp(World& world);
    ~FrontendApp();
    // Opens the window, renderer and sound; false with the reason (the caller runs headless).
    bool Open(const FrontendOptions& options, std::string& error);
    // Runs until closed, quit, or the frame count; returns the process exit code.
    int Run();
    const FrameSplit& split() const { return split_; }
    // Writes the frame drawn last as a PNG; only from `onFrame`, before the frame is shown.
    bool Capture(const std::string& png, std::string& error);

private:
    struct Parts;
    struct SdlLogRoute;
    bool PollEvents();
    void SyncScreen();
    void ReportSoundProblems();

    World& world_;
    FrontendOptions options_;
    std::unique_ptr<SdlLogRoute> sdlLog_;
    std::unique_ptr<Parts> parts_;
    FrameSplit split_;
};

}  // namespace vx
