// The nine weapon slots, numbered 1 to 9, as the hero's fields hold them: the flag that
// selects a slot, the weapon drawn in his hands, the object its pickup hides, and the
// pickup that keeps the slot's ammunition.
#pragma once

#include "platform/core/ref.h"

class HEROSCRIPT;
class WeaponPickup;

struct WeaponSlots {
    static constexpr int kFirst = 1;
    static constexpr int kLast = 9;

    static bool& Flag(HEROSCRIPT& hero, int slot);
    static bool Flag(const HEROSCRIPT& hero, int slot);
    static br::ObjectRef& Hands(HEROSCRIPT& hero, int slot);
    static br::ObjectRef& NoHands(HEROSCRIPT& hero, int slot);
    // The weapon in his hands: the highest flagged slot, whose count the label shows; 0 with
    // none.
    static int Held(const HEROSCRIPT& hero);
    // The slot's pickup, from either script that holds the nine references (the hero or
    // the weapon); an unset reference throws like any other.
    template <class Holder>
    static WeaponPickup& Pickup(const Holder& holder, int slot);
};
