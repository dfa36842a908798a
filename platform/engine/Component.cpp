// Component: forwards to its object and to the World's scheduler.
#include "Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "GameObject.h"
#include "World.h"

namespace vx {

// Passes a component's requests on to whoever holds the state: names, tags and messages go to its
// scene object, enabling and timed sequences to the World. The component must therefore be
// attached before these are called. The end of the file serves references and type names.
Component::~Component() {
    // Freed without the World's tear-down (a scene dropped half-built): never left listed.
    if (kindSlot_ != kUnlisted) GetWorld().RemoveFromKind(*this);
}

const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

// The World makes the change, since switching also affects callbacks and sequences; enabled_ is
// not written here.
void Component::SetEnabled(bool on) {
    GetWorld().SetComponentEnabled(*this, on);
}

// All four must hold: its own switch, an active object hierarchy, an object marked built, and no
// destruction under way.
bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy() && gameObject_->built_ && !destroying_;
}

void Component::SendMessage(std::string_view m, const MessageArg& a, SendMessageOptions o) const {
    gameObject_->SendMessage(m, a, o);
}
void Component::SendMessageUpwards(std::string_view m, const MessageArg& a,
                                   SendMessageOptions o) const {
    gameObject_->SendMessageUpwards(m, a, o);
}
void Component::BroadcastMessage(std::string_view m, const MessageArg& a,
                                 SendMessageOptions o) const {
    gameObject_->BroadcastMessage(m, a, o);
}

// The component is passed as the owner, which is how StopAllSequences later names the ones to end.
SequenceHandle Component::StartSequence(Sequence sequence) {
    return GetWorld().sequences().Start(*this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) {
    GetWorld().sequences().Stop(handle);
}
void Component::StopAllSequences() {
    GetWorld().sequences().StopAll(*this);
}

const ObjectTable& Object::Table() const {
    return world_->objects();
}

// A Transform is referred to through its scene object. The kind is checked before the cast, and
// any other object gives null.
Transform* detail::RefTraits<Transform>::FromObject(Object* o) {
    return o->isSceneObject() ? &static_cast<GameObject*>(o)->transform() : nullptr;
}
Object* detail::RefTraits<Transform>::ToObject(Transform* t) {
    return &t->gameObject();
}

// Turns "N2vx9ComponentE" into "vx::Component" and keeps "Component". A name that cannot be
// demangled is used as given.
std::string detail::Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : mangled;
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace vx
