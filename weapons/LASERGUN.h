// The laser gun's beam: passes through everything for half a second and burns every basic
// bot it touches by its damage.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class LASERGUN : public br::Script {
    BR_SCRIPT(LASERGUN)
    float speed = 10;  // world units per second
    int damage = 100;  // taken off a basic bot's health per touch

private:
    float lifetime = 0.5f;  // seconds of game time

public:
    br::Ref<br::RigidBody> rb;

    void OnCreate() override;
    void OnActivate() override;
    void OnTriggerBegin(br::SceneObject& other) override;
};
