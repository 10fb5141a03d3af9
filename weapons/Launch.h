// The straight launch that every shot and thrown explosive gets when it appears: along its
// own facing (its +x axis in the world), once. From then on the physics moves it alone, so
// the template's body settings decide whether gravity bends the path.
#pragma once

#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"

inline void LaunchAlongFacing(const br::SceneObject& object, br::RigidBody& rb, float speed) {
    rb.SetVelocity(object.Right().XY() * speed);
}
