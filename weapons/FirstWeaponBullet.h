// Sends the AGR gun's shell on its way; the shell's fuse (BULL1EXPL) ends it.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class FirstWeaponBullet : public br::Script {
    BR_SCRIPT(FirstWeaponBullet)
    float speed = 10;  // world units per second
    int damage = 20;   // for the scene data; the tag does the harm
    br::Ref<br::RigidBody> rb;

    void OnActivate() override;
};
