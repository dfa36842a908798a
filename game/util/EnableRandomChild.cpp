// EnableRandomChild: the choice itself is RandomChild's.
#include "EnableRandomChild.h"

#include "RandomChild.h"

void EnableRandomChild::Awake() {
    RandomChild::ActivateOne(GetWorld(), transform());
}
