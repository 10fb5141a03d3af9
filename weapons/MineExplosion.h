// The land mine: thrown along the hero's facing, it lies in wait and goes off when a bot
// runs into it or a blast reaches it, as often as that happens. Each time, 0.11 s later,
// it puts its blast away and is thrown on again.
#pragma once

#include "platform/physics/physics.h"
#include "weapons/Explosive.h"

class MineExplosion : public Explosive {
    BR_SCRIPT(MineExplosion)
    MineExplosion();
    br::ObjectRef landMine;  // hidden at each explosion
    br::Ref<br::RigidBody> rb;
    float speed = 10;  // throw speed, world units per second

    void OnActivate() override;
    void OnCollisionBegin(br::SceneObject& other) override;
    void OnTriggerBegin(br::SceneObject& other) override;

private:
    void Explode();
};
