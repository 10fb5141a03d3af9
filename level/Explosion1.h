// The red fuel tank.
#pragma once

#include "level/FuelTank.h"

class Explosion1 : public FuelTank {
    BR_SCRIPT(Explosion1)
    br::ObjectRef fueltankRed;  // the tank's body

protected:
    br::ObjectRef& Body() override { return fueltankRed; }
};
