#include "weapons/RocketEXPL.h"

namespace {
constexpr float kFuseSeconds = 0.6f;
constexpr float kBlastSeconds = 0.2f;
}  // namespace

void RocketEXPL::Describe(br::TypeBuilder<RocketEXPL>& t) {
    DescribeBlast(t, "bullet3prefab", &RocketEXPL::bullet3prefab);
}
BR_REGISTER(RocketEXPL);

RocketEXPL::RocketEXPL() : FusedExplosive(kBlastSeconds, kFuseSeconds) {}

void RocketEXPL::OnActivate() {
    explosionCircle->SetShown(false);
    LightFuse();
}

void RocketEXPL::Explode() {
    ExplosionShake();
    explosionCircle->SetShown(true);
    bullet3prefab->SetShown(false);
    Boom();
}

// A hit does not spend the fuse: a rocket that hit early goes off a second time at 0.6 s.
void RocketEXPL::FuseBurntDown() {
    Explode();
    hasExploded = true;
}

void RocketEXPL::OnCollisionBegin(br::SceneObject&) { Explode(); }

void RocketEXPL::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("BOT")) Explode();
}
