/*
 * Activation hides the blast circle, throws the grenade and lights the fuse; the inherited
 * FrameTick then leads to FuseBurntDown.
 */
#include "weapons/GranadeExplosion.h"

#include "weapons/Launch.h"

namespace {
constexpr float kFuseSeconds = 3;
constexpr float kBlastSeconds = 0.2f;
}  // namespace

void GranadeExplosion::Describe(br::TypeBuilder<GranadeExplosion>& t) {
    DescribeBlast(t, "Granade", &GranadeExplosion::Granade);
    BR_FIELD(t, rb);
    BR_FIELD(t, speed);
}
BR_REGISTER(GranadeExplosion);

GranadeExplosion::GranadeExplosion() : FusedExplosive(kBlastSeconds, kFuseSeconds) {}

void GranadeExplosion::OnActivate() {
    explosionCircle->SetShown(false);
    LaunchAlongFacing(Object(), *rb, speed);
    LightFuse();
}

void GranadeExplosion::FuseBurntDown() {
    ExplosionShake();
    explosionCircle->SetShown(true);
    Boom();
    // The object is not destroyed here, so this flag is what keeps later frames from exploding it
    // again.
    hasExploded = true;
    Granade->SetShown(false);
}
