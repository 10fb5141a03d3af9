// The shotgun's pellet: a short-range shot that bounces off walls and ends on a bot, or
// 0.3 s after it appears.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class BulletShootGun : public br::Script {
    BR_SCRIPT(BulletShootGun)
    float speed = 10;  // world units per second
    int damage = 20;   // for the scene data; the tag does the harm
    br::Ref<br::RigidBody> rb;

    void OnCreate() override;
    void OnActivate() override;
    void OnCollisionBegin(br::SceneObject& other) override;

private:
    float lifetime = 0.3f;  // seconds of game time
};
