// OptionToggle: a toggle widget bound to one stored option of GameResources.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace vx {
class Toggle;
}

namespace vx::game {

// The shared half of AutofireToggle and AutorunToggle, which only name their option.
class OptionToggle : public Component {
public:
    Ref<Toggle> toggle;  // on the same object

    void Awake() override;
    void OnEnable() override;
    void Start() override;

protected:
    explicit OptionToggle(std::string_view key) : key_(key) {}
    // Stores the widget's current state in the option.
    void Store();

private:
    void ShowStored();
    std::string_view key_;
};

}  // namespace vx::game
