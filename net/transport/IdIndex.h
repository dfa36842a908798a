// Ids to pointers in one flat array (open addressing): the relay path looks a peer up per message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::net {

// A lookup reads one slot of a small array, where a node-based map reads a bucket and then
// a node far away in the heap. Id 0 is never stored (it marks an empty slot). Not owning.
template <typename T>
class IdIndex {
public:
    T* Find(std::uint32_t id) const {
        if (id == 0 || slots_.empty()) return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & Mask()) {
            const Slot& s = slots_[i];
            if (s.id == id) return s.value;
            if (s.id == 0) return nullptr;
        }
    }

    // Adds id, or points it at value if it is there already.
    void Insert(std::uint32_t id, T* value) {
        if (id == 0) return;
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t i = Home(id);; i = (i + 1) & Mask()) {
            Slot& s = slots_[i];
            if (s.id == id) {
                s.value = value;
                return;
            }
            if (s.id == 0) {
                s = {id, value};
                ++size_;
                return;
            }
        }
    }

    bool Erase(std::uint32_t id) {
        if (id == 0 || slots_.empty()) return false;
        std::size_t i = Home(id);
        while (slots_[i].id != id) {
            if (slots_[i].id == 0) return false;
            i = (i + 1) & Mask();
        }
        // Backward shift: later entries of the run move up, so no lookup stops early.
        for (std::size_t j = (i + 1) & Mask(); slots_[j].id != 0; j = (j + 1) & Mask()) {
            const std::size_t home = Home(slots_[j].id);
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {};
        --size_;
        return true;
    }

    std::size_t Size() const { return size_; }

    template <typename F>
    void ForEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.id != 0) f(s.id, s.value);
    }

private:
    struct Slot {
        std::uint32_t id = 0;
        T* value = nullptr;
    };

    std::size_t Mask() const { return slots_.size() - 1; }
    std::size_t Home(std::uint32_t id) const {
        // Fibonacci hashing: consecutive ids (the usual case) land far apart.
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        bits_ = old.empty() ? 4 : bits_ + 1;
        slots_.assign(std::size_t{1} << bits_, Slot{});
        size_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) Insert(s.id, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned bits_ = 0;
};

}  // namespace vx::net
