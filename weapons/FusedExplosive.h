// An explosive with a fuse (the AGR shell, the rocket, the grenade): lit at activation, it
// burns down with the frame time and sets the explosive off once when it runs out. Frame
// time is scaled game time, so a paused game holds every fuse.
#pragma once

#include "weapons/Explosive.h"

class FusedExplosive : public Explosive {
public:
    void FrameTick() override;

protected:
    FusedExplosive(float blastCopySeconds, float fuseSeconds) : Explosive(blastCopySeconds), timer(fuseSeconds) {}

    void LightFuse() { countdowm = timer; }
    // The explosive's fuse explosion; it sets hasExploded itself, at its place in the steps.
    virtual void FuseBurntDown() = 0;

    float timer;          // fuse length, seconds
    float countdowm = 0;  // fuse left; runs on below zero after the explosion
    bool hasExploded = false;
};
