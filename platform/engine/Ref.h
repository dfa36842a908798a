// Ref<T>: a generation-checked, non-owning handle to a scene object, a component or a transform.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "Object.h"

namespace vx {

class GameObject;
class Transform;

// Using an empty handle throws this instead of touching freed memory.
class EmptyRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
// A transform shares the slot of its scene object.
template <class T>
struct RefTraits {
    static T* FromObject(Object* o) { return static_cast<T*>(o); }
    static Object* ToObject(T* t) { return t; }
};
template <>
struct RefTraits<Transform> {
    static Transform* FromObject(Object* o);
    static Object* ToObject(Transform* t);
};
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target == nullptr) return;
        Object* o = detail::RefTraits<T>::ToObject(target);
        table_ = &o->Table();
        id_ = o->Id();
    }
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}

    // The target, or null once it has been destroyed.
    T* Get() const {
        if (table_ == nullptr) return nullptr;
        Object* o = table_->Resolve(id_);
        return o ? detail::RefTraits<T>::FromObject(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* t = Get();
        if (t == nullptr) throw EmptyRefError("use of an empty handle");
        return *t;
    }
    // Downcast to a derived component type; empty when the target is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }
    ObjectId Id() const { return id_; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    const ObjectTable* table_ = nullptr;
    ObjectId id_;
};

}  // namespace vx
