// UiComponents: the content names of the UI widgets, and the UI service of a World.
#pragma once

namespace vx {

class ComponentRegistry;
class World;
class UiSystem;

void RegisterUiComponents(ComponentRegistry& registry);
// Adds the UiSystem once; a second call returns the existing one.
UiSystem& InstallUi(World& world);

}  // namespace vx
