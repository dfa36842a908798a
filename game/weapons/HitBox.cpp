// HitBox: until a player's health is on its object, a hit is resolved and reported only.
#include "HitBox.h"

#include "WeaponEvents.h"
#include "WeaponMatch.h"
#include "platform/engine/World.h"

namespace vx::game {

void HitBox::DescribeMessages(MessageTable& t) { t.Add("ApplyDamage", &HitBox::ApplyDamage); }

void HitBox::ApplyDamage(float damage) {
    float total = maxDamage + damage;
    auto* health = dynamic_cast<IPlayerDamage*>(playerDamage.Get());
    if (health) health->TotalDamage(total);
    ReportWeaponEvent(GetWorld(), &gameObject(), "player_damage",
                      {{"hit_box", name()}, {"damage", total}, {"applied", health != nullptr}});
}

}  // namespace vx::game
