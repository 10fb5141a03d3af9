// The grenade's pickup: slot 8, 3 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class Granade8 : public WeaponPickup {
    BR_SCRIPT(Granade8)
    Granade8() : WeaponPickup(8, 3) {}
};
