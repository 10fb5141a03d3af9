/*
 * Collisions and triggers are filtered by tag and lead to Explode, which sets off the blast and
 * schedules OnActivate again. That second run hides the circle and relaunches the body, closing
 * the cycle.
 */
#include "weapons/MineExplosion.h"

#include "weapons/Launch.h"

namespace {
constexpr float kBlastSeconds = 0.1f;
// Slightly longer than kBlastSeconds, so the blast copy's 0.1 s are over before the mine is
// launched again.
constexpr float kRearmSeconds = 0.11f;  // from an explosion to the re-run of activation
}  // namespace

void MineExplosion::Describe(br::TypeBuilder<MineExplosion>& t) {
    DescribeBlast(t, "landMine", &MineExplosion::landMine);
    BR_FIELD(t, rb);
    BR_FIELD(t, speed);
    // Registered under this name because Explode asks Later for it by the same string.
    t.Method("OnActivate", &MineExplosion::OnActivate);
}
BR_REGISTER(MineExplosion);

MineExplosion::MineExplosion() : Explosive(kBlastSeconds) {}

void MineExplosion::OnActivate() {
    explosionCircle->SetShown(false);
    LaunchAlongFacing(Object(), *rb, speed);
}

void MineExplosion::Explode() {
    ExplosionShake();
    explosionCircle->SetShown(true);
    Boom();
    landMine->SetShown(false);
    Later("OnActivate", kRearmSeconds);
}

void MineExplosion::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("BOT")) Explode();
}

// Another mine's blast and any other blast set it off alike.
void MineExplosion::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("MineExplCircle")) Explode();
    if (other.HasTag("BOOM")) Explode();
}
