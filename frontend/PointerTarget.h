// PointerTarget: what the window's pointer and typing reach before the game's controls do.
#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace vx {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // Window pixels, top-left origin. Down returns whether the target took the press.
    virtual bool PointerDown(glm::vec2 at) = 0;
    virtual void PointerMove(glm::vec2 at) = 0;
    virtual void PointerUp(glm::vec2 at) = 0;
    // The mouse wheel turned over `at` (steps, y up).
    virtual void Scroll(glm::vec2 at, glm::vec2 wheel) {}
    // Whether typed text should go to a focused field rather than the game.
    virtual bool WantsText() const = 0;
    // Text typed into the focused field; "\b" erases, "\n" submits.
    virtual void Type(const std::string& text) = 0;
};

}  // namespace vx
