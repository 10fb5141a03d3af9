// The mine's pickup: slot 7, 3 to start with.
#pragma once

#include "weapons/WeaponPickup.h"

class MINE7 : public WeaponPickup {
    BR_SCRIPT(MINE7)
    MINE7() : WeaponPickup(7, 3) {}
};
