// The shotgun's pickup: slot 4, 6 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN4 : public WeaponPickup {
    BR_SCRIPT(GUN4)
    GUN4() : WeaponPickup(4, 6) {}
};
