// Sends the rocket on its way; the rocket's own script (RocketEXPL) sets it off.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class bulletcore : public br::Script {
    BR_SCRIPT(bulletcore)
    float speed = 10;  // world units per second
    br::Ref<br::RigidBody> rb;

    void OnActivate() override;
};
