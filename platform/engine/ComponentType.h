// ComponentType: what the World knows of one component class: its name, the frame callbacks it
// overrides and its message handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "Component.h"
#include "Messages.h"

namespace vx {

enum CallbackBits : uint32_t {
    kCallsUpdate = 1u << 0,
    kCallsFixedUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kCallsOnGUI = 1u << 3,
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t callbacks = 0;
    MessageTable messages;
    // Tables other layers keep per type (the network layer's remote-call table), by their type.
    std::unordered_map<std::type_index, std::shared_ptr<const void>> traits;

    template <class X>
    const X* Trait() const {
        auto it = traits.find(typeid(X));
        return it == traits.end() ? nullptr : static_cast<const X*>(it->second.get());
    }
};

// Other layers overload this for the component types they know more about; it is found by
// argument-dependent lookup when a type is first described, so engine code never names them.
inline void ExtendComponentType(ComponentType&, const void*) {}

namespace detail {
// `&T::Update` names Component::Update exactly when T does not override it.
template <class T>
constexpr uint32_t CallbackMask() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallsUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallsFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
    if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kCallsOnGUI;
    return m;
}

template <class T>
concept HasMessages = requires(MessageTable& t) {
    T::DescribeMessages(t);
};

std::string Demangle(const char* mangled);
}  // namespace detail

template <class T>
ComponentType MakeComponentType(std::string name = {}) {
    ComponentType t;
    t.name = name.empty() ? detail::Demangle(typeid(T).name()) : std::move(name);
    t.type = typeid(T);
    t.callbacks = detail::CallbackMask<T>();
    if constexpr (detail::HasMessages<T>) T::DescribeMessages(t.messages);
    ExtendComponentType(t, static_cast<T*>(nullptr));
    return t;
}

}  // namespace vx
