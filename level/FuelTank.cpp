#include "level/FuelTank.h"

namespace {
constexpr float kBlastSeconds = 0.1f;    // life of the blast copy
constexpr float kCircleSeconds = 0.11f;  // the tank's own circle, until activation re-runs
}  // namespace

FuelTank::FuelTank() : Explosive(kBlastSeconds) {}

void FuelTank::OnActivate() { explosionCircle->SetShown(false); }

void FuelTank::Explode() {
    ExplosionShake();
    explosionCircle->SetShown(true);
    Boom();
    Body()->SetShown(false);
    Later("OnActivate", kCircleSeconds);
}

// A shot sets it off by hitting it; a shot's trigger passing through does not.
void FuelTank::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("Bullet1")) Explode();
}

void FuelTank::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("BOOM")) Explode();
    if (other.HasTag("DeathLine")) Explode();
}
