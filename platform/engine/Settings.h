// Settings: screen, application, quality and render settings, kept as state the frontend reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Math.h"

namespace vx {

struct Screen {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    float dpi = 96;
    void SetResolution(int w, int h, bool full);
};

// What the game runs on; layouts differ between phones and desktops.
enum class DevicePlatform { Desktop, Android, IPhone };

class Application {
public:
    // Only web links leave the game; anything else is logged and refused.
    bool OpenURL(const std::string& url);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // The frontend hands links to the system browser through this.
    std::function<void(const std::string&)> urlOpener;
    std::string version = "1";
    std::string productName = "Vortanex";
    DevicePlatform platform = DevicePlatform::Desktop;
    bool isMobilePlatform() const { return platform != DevicePlatform::Desktop; }
    int targetFrameRate = 60;

private:
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualitySettings {
    std::vector<std::string> names = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int level = 3;
    ShadowQuality shadows = ShadowQuality::All;
    int shadowCascades = 2;
    float shadowDistance = 40;        // metres
    float shadowNearPlaneOffset = 3;  // metres
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3 shadowCascade4Split{0.067f, 0.2f, 0.467f};
    // Out-of-range levels are clamped to the known ones.
    void SetQualityLevel(int index);
    int GetQualityLevel() const { return level; }
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;  // metres
    float fogEndDistance = 300;  // metres
    float fogDensity = 0.01f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    Color skyColor{0.45f, 0.62f, 0.85f, 1};
};

}  // namespace vx
