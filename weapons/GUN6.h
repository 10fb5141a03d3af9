// The minigun's pickup: slot 6, 6 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class GUN6 : public WeaponPickup {
    BR_SCRIPT(GUN6)
    GUN6() : WeaponPickup(6, 6) {}
};
