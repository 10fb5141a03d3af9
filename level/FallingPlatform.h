// A platform that gives way: half a second after the hero lands on it, it drops; seven
// seconds later it stops and glides straight back home at 7 units per second. The scene
// gives it a kinematic body, so that it hangs in place until its first fall.
#pragma once

#include "platform/core/script.h"
#include "platform/physics/physics.h"

class FallingPlatform : public br::Script {
    BR_SCRIPT(FallingPlatform)

    void OnActivate() override;
    void FrameTick() override;
    void OnCollisionBegin(br::SceneObject& other) override;

private:
    void FallPlatform();
    void BackPlatform();

    br::Ref<br::RigidBody> rb;
    br::Vec2 currentPosition;  // home
    bool moveingBack = false;  // true while gliding home; hero contacts are ignored then
};
