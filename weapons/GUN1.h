// The AGR gun's pickup: slot 1, 4 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN1 : public WeaponPickup {
    BR_SCRIPT(GUN1)
    GUN1() : WeaponPickup(1, 4) {}
};
