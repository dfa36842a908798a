// UiBridge: the window's pointer and typing handed to the World's UI widgets.
#pragma once

#include "PointerTarget.h"

namespace vx {

class World;

class UiBridge : public PointerTarget {
public:
    explicit UiBridge(World& world) : world_(world) {}
    bool PointerDown(glm::vec2 at) override;
    void PointerMove(glm::vec2 at) override;
    void Scroll(glm::vec2 at, glm::vec2 wheel) override;
    void PointerUp(glm::vec2 at) override;
    bool WantsText() const override;
    void Type(const std::string& text) override;

private:
    World& world_;
    bool pressed_ = false;
};

}  // namespace vx
