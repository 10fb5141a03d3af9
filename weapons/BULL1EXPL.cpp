/*
 * Hides the blast circle and lights the fuse on activation; the inherited FrameTick calls
 * FuseBurntDown when the time is up.
 */
#include "weapons/BULL1EXPL.h"

namespace {
constexpr float kFuseSeconds = 3;
constexpr float kBlastSeconds = 0.2f;
}  // namespace

void BULL1EXPL::Describe(br::TypeBuilder<BULL1EXPL>& t) {
    DescribeBlast(t, "bullet1prefab", &BULL1EXPL::bullet1prefab);
}
BR_REGISTER(BULL1EXPL);

BULL1EXPL::BULL1EXPL() : FusedExplosive(kBlastSeconds, kFuseSeconds) {}

void BULL1EXPL::OnActivate() {
    explosionCircle->SetShown(false);
    LightFuse();
}

void BULL1EXPL::FuseBurntDown() {
    ExplosionShake();
    explosionCircle->SetShown(true);
    Boom();
    hasExploded = true;
    // Comes last because Boom places its effect at this object's position.
    Destroy(Object());
}
