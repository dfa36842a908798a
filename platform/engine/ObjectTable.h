// ObjectTable: slots with generations that back every Ref<T> of one World.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never used, so a default id is null
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class ObjectTable {
public:
    ObjectTable() { slots_.push_back({}); }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    ObjectId Add(Object* object);
    // Frees the slot; every handle to it tests empty from now on.
    void Remove(ObjectId id);
    Object* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    size_t LiveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace vx
