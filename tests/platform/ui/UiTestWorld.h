// UiTestWorld: an offline World with the UI installed and a helper to build widget trees.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/QuietWorld.h"

namespace vx::test {

inline std::unique_ptr<World> MakeUiWorld(const std::string& name = "ui") {
    auto world = std::make_unique<World>(QuietOptions(name.c_str()));
    world->screen().width = 800;
    world->screen().height = 600;
    RegisterUiComponents(world->registry());
    InstallUi(*world);
    return world;
}

// A canvas at the reference size of the screen, so layout units are pixels.
inline GameObject& MakeCanvas(World& world) {
    GameObject& go = world.CreateGameObject("Canvas");
    auto& c = go.AddComponent<Canvas>();
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    go.AddComponent<RectTransform>();
    return go;
}

// A widget object whose rectangle is (x, y, w, h) in its parent, origin top left.
inline GameObject& MakeWidget(World& world, GameObject& parent, const std::string& name, float x,
                              float y, float w, float h) {
    GameObject& go = world.CreateGameObject(name, &parent.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return go;
}

}  // namespace vx::test
