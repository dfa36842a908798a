// EnableRandomChild: the choice itself is RandomChild's.
#include "EnableRandomChild.h"

#include "RandomChild.h"

namespace vx::game {

void EnableRandomChild::Awake() {
    RandomChild::ActivateOne(GetWorld(), transform());
}

}  // namespace vx::game
