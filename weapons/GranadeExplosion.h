// The hand grenade: thrown along the hero's facing, it bounces about and blows up once,
// three seconds after it was thrown.
#pragma once

#include "platform/physics/physics.h"
#include "weapons/FusedExplosive.h"

class GranadeExplosion : public FusedExplosive {
    BR_SCRIPT(GranadeExplosion)
    GranadeExplosion();
    br::ObjectRef Granade;  // hidden after the explosion
    br::Ref<br::RigidBody> rb;
    float speed = 10;  // throw speed, world units per second

    void OnActivate() override;

protected:
    void FuseBurntDown() override;
};
