// Spins a saw blade by a fixed angle per physics step, so it stops with the game when the
// time scale is 0 and slows down in slow time.
#pragma once

#include "platform/core/script.h"

class SAW : public br::Script {
    BR_SCRIPT(SAW)
    float rotationSpeed = 0;  // degrees per physics step; the sign sets the direction

    void PhysicsTick() override;
};
