// ObjectTable: slot allocation and generation bumps.
#include "ObjectTable.h"

namespace vx {

ObjectId ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.object = object;
    ++s.generation;
    return {index, s.generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (Resolve(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    ++s.generation;  // stale handles fail the generation test even before the slot is reused
    free_.push_back(id.index);
}

}  // namespace vx
