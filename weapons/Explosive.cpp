#include "weapons/Explosive.h"

#include "level/CameraShaker.h"

void Explosive::ExplosionShake() const { CameraShaker::Instance->ShakeOnce(4, 4, 0.1f, 1); }

// The copy starts shown or hidden as the circle is now; every explosion shows the circle
// first, so the copy is a live blast for its short life.
void Explosive::Boom() {
    Spawn(explosionEffect, Object().Position(), br::Quat::Identity());
    br::SceneObject* blast = Spawn(explosionCircle, explSpawn->Position(), explSpawn->Rotation());
    if (blast) Destroy(*blast, blastCopySeconds_);
}
