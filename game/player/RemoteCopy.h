// RemoteCopy: whether a player object is another client's copy, which the local input must
// never drive.
#pragma once

#include "platform/net/NetworkView.h"

namespace vx::game {

// A view owned by another actor of the room; an object without a view, or one not yet given
// to anyone (offline, in tests), is the local player's.
inline bool IsRemoteCopy(const Ref<NetworkView>& view) {
    const NetworkView* v = view.Get();
    return v && v->ownerId() != 0 && !v->isMine();
}

}  // namespace vx::game
