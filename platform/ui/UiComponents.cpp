// UiComponents: content names and fields of the widgets; installation of the UI service.
#include "UiComponents.h"

#include "Button.h"
#include "Canvas.h"
#include "Dropdown.h"
#include "GridLayoutGroup.h"
#include "Image.h"
#include "InputField.h"
#include "RawImage.h"
#include "RectTransform.h"
#include "ScrollDrag.h"
#include "ScrollRect.h"
#include "Slider.h"
#include "Text.h"
#include "Toggle.h"
#include "UiSystem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace vx {

namespace {

// Ties the names used in content to the widgets' members and adds the UI subsystem to a world.
// RegisterUiComponents runs the three group functions once per registry, and InstallUi works per
// world. A Field binds a data member directly, while a Property goes through a getter and setter,
// which is how values that need clamping or have private storage are loaded.
void RegisterLayout(ComponentRegistry& r) {
    // RegisterUiComponents looks for this name to tell whether the whole set is registered, so a
    // rename here must be made there too.
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Register<Canvas>("Canvas")
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
    // A ScrollRect with a row window takes its column count and row pitch from these fields. With
    // cell height 20, vertical spacing 5, no padding and a viewport 100 high, (100 + 5) / 25 gives
    // 4 whole rows.
    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("padding", &GridLayoutGroup::padding)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    // The first visible row is runtime state and has no content name; content sets the window up
    // through rowWindow, pinnedRows and the two marks.
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("rowWindow", &ScrollRect::rowWindow)
        .Field("pinnedRows", &ScrollRect::pinnedRows)
        .Field("moreAbove", &ScrollRect::moreAbove)
        .Field("moreBelow", &ScrollRect::moreBelow)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  &ScrollRect::SetNormalizedPosition);
}

void RegisterGraphics(ComponentRegistry& r) {
    // The names "color" and "raycastTarget" repeat on all three graphics, because each type lists
    // its complete set of fields here.
    r.Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget);
    r.Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget);
    // The content name is "texture", though the member it fills is texturePath.
    r.Register<RawImage>("RawImage")
        .Field("texture", &RawImage::texturePath)
        .Field("color", &RawImage::color)
        .Field("raycastTarget", &RawImage::raycastTarget);
}

void RegisterControls(ComponentRegistry& r) {
    r.Register<ScrollDrag>("ScrollDrag").Field("interactable", &ScrollDrag::interactable);
    // "onClick" fills the list of content-wired calls, not the event that code subscribes to; the
    // "onValueChanged" entries of Toggle and Slider work the same way.
    r.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClickCalls);
    // Loading uses the silent setter, so a toggle that starts on sends no message while the scene
    // is still being built.
    r.Register<Toggle>("Toggle")
        .Field("interactable", &Toggle::interactable)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChangedCalls);
    // The value may come before its range. With the default range 0 to 1, a value of 5 is first
    // held at 1, and a later maxValue of 10 brings it back to 5 from the pending content value.
    r.Register<Slider>("Slider")
        .Field("interactable", &Slider::interactable)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetContentValue)
        .Field("onValueChanged", &Slider::onValueChangedCalls);
    r.Register<Dropdown>("Dropdown")
        .Field("interactable", &Dropdown::interactable)
        .Field("options", &Dropdown::options)
        .Property("value", &Dropdown::value, &Dropdown::SetContentValue)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChangedCalls);
    r.Register<InputField>("InputField")
        .Field("interactable", &InputField::interactable)
        .Field("characterLimit", &InputField::characterLimit)
        .Property("text", &InputField::contentText, &InputField::SetContentText)
        .Field("onValueChanged", &InputField::onValueChangedCalls)
        .Field("onEndEdit", &InputField::onEndEditCalls);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    if (registry.Find("RectTransform")) return;  // a second call must not rebind the fields
    RegisterLayout(registry);
    RegisterGraphics(registry);
    RegisterControls(registry);
}

UiSystem& InstallUi(World& world) {
    // Repeated calls for one world return the subsystem already there, so callers need not track
    // whether the UI is installed.
    if (auto* ui = world.GetSubsystem<UiSystem>()) return *ui;
    return world.AddSubsystem<UiSystem>(world);
}

}  // namespace vx
