// A plain shot (the minigun's and the ship gun's): flies straight and ends at the first
// thing it hits. Bots die of it through the tag its template carries.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class Bullet1 : public br::Script {
    BR_SCRIPT(Bullet1)
    float speed = 10;  // world units per second
    int damage = 20;   // for the scene data; the tag does the harm
    br::Ref<br::RigidBody> rb;

    void OnActivate() override;
    void OnCollisionBegin(br::SceneObject& other) override;
};
