// The rocket: goes off at whatever it hits, at any bot it passes, and once more when its
// 0.6-second fuse runs out, for as long as its object is still there.
#pragma once

#include "weapons/FusedExplosive.h"

class RocketEXPL : public FusedExplosive {
    BR_SCRIPT(RocketEXPL)
    RocketEXPL();
    br::ObjectRef bullet3prefab;  // the rocket's body, hidden at each explosion

    void OnActivate() override;
    void OnCollisionBegin(br::SceneObject& other) override;
    void OnTriggerBegin(br::SceneObject& other) override;

protected:
    void FuseBurntDown() override;

private:
    void Explode();
};
