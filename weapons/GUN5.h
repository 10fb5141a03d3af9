// The laser gun's pickup: slot 5, 3 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN5 : public WeaponPickup {
    BR_SCRIPT(GUN5)
    GUN5() : WeaponPickup(5, 3) {}
};
