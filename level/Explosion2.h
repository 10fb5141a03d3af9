// The green fuel tank.
#pragma once

#include "level/FuelTank.h"

class Explosion2 : public FuelTank {
    BR_SCRIPT(Explosion2)
    br::ObjectRef fueltankGreen;  // the tank's body

protected:
    br::ObjectRef& Body() override { return fueltankGreen; }
};
