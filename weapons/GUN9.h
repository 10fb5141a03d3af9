// The ship gun's pickup: slot 9, 10 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN9 : public WeaponPickup {
    BR_SCRIPT(GUN9)
    GUN9() : WeaponPickup(9, 10) {}
};
