// The fire gun's pickup: slot 2, 5 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN2 : public WeaponPickup {
    BR_SCRIPT(GUN2)
    GUN2() : WeaponPickup(2, 5) {}
};
