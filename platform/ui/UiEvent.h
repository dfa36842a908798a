// UiEvent: a list of listeners a widget calls when its value changes or it is clicked.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vx {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // A copy is called, so a listener may add or remove listeners while it runs.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy)
            if (l) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace vx
