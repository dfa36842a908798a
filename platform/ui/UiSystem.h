// UiSystem: the World's UI service: the frame's immediate-mode draw list, the GUI state and
// the pointer and focus state that widgets and GUI buttons read.
#pragma once

#include <optional>
#include <vector>

#include "GuiCommand.h"
#include "GuiStyle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx {

class World;
class Selectable;
class InputField;
class Graphic;

struct GuiState {
    Color color = Color::White();
    int depth = 0;
    bool enabled = true;
    GuiSkin skin;
};

// A widget as the frontend draws it.
struct WidgetView {
    Graphic* graphic = nullptr;
    UiRect rect;      // screen pixels
    float scale = 1;  // screen pixels per layout unit (font sizes)
};

class UiSystem : public WorldSubsystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    // The World's UI; throws when InstallUi was not called.
    static UiSystem& Of(World& world);

    // --- immediate-mode GUI ---
    const std::vector<GuiCommand>& DrawList() const { return drawList_; }
    std::vector<GuiCommand>& MutableDrawList() { return drawList_; }
    GuiState& guiState() { return gui_; }
    void OnGuiBegin() override;
    void OnFrameEnd() override;

    // A GUI button click of this frame: pressed and released at these points.
    struct PointerClick {
        Vector2 down;
        Vector2 up;
    };
    const std::vector<PointerClick>& clicksThisFrame() const { return clicks_; }

    // --- pointer routing (the frontend and tests call these through UiPointer) ---
    void PointerDown(Vector2 screenPos);
    void PointerUp(Vector2 screenPos);
    // A held pointer moving: the widget it went down on follows (sliders).
    void PointerMove(Vector2 screenPos);
    // Wheel steps over the point go to the topmost scroll view there.
    void ScrollWheel(Vector2 screenPos, Vector2 wheel);
    void TypeText(std::string_view typed);
    void SubmitText();
    // The topmost interactable widget under the point, by canvas order then tree order. Locked
    // widgets are passed over; a picture or text that takes hits and belongs to no widget (a
    // panel's background) hides what lies under it.
    Selectable* HitTest(Vector2 screenPos);
    InputField* focused();
    void Focus(InputField* field);

    // Every visible graphic in draw order (later entries on top), laid out for the screen.
    std::vector<WidgetView> VisibleWidgets();

    // Screen rectangles the frontend's on-screen touch controls cover, set every frame; empty
    // while none are shown. Layouts made for touch screens key off it and keep clear of them.
    std::vector<UiRect> touchControlAreas;

private:
    Vector2 ScreenSize() const;
    World& world_;
    std::vector<GuiCommand> drawList_;
    GuiState gui_;
    std::optional<Vector2> pressAt_;
    Ref<Selectable> pressed_;
    Ref<InputField> focused_;
    std::vector<PointerClick> clicks_;
};

}  // namespace vx
