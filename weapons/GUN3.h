// The rocket gun's pickup: slot 3, 3 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN3 : public WeaponPickup {
    BR_SCRIPT(GUN3)
    GUN3() : WeaponPickup(3, 3) {}
};
