/*
 * A player's touch rewrites all nine flags, leaving just this slot's set, before the count is
 * refilled.
 */
#include "weapons/WeaponPickup.h"

#include "weapons/WeaponSlots.h"

void WeaponPickup::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("Player")) {
        HEROSCRIPT& hero = *player_script;
        // Higher flags must be cleared too, since Held returns the highest one set.
        for (int s = WeaponSlots::kFirst; s <= WeaponSlots::kLast; ++s) WeaponSlots::Flag(hero, s) = (s == slot_);
        WeaponSlots::NoHands(hero, slot_)->SetShown(false);
    }
    currentAmmo = startingAmmo_;
}
