/*
 * Launches the pellet on activation and destroys it on contact with a bot, or when the delay
 * requested at creation runs out, whichever is first.
 */
#include "weapons/BulletShootGun.h"

#include "weapons/Launch.h"

void BulletShootGun::Describe(br::TypeBuilder<BulletShootGun>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, damage);
    BR_FIELD(t, rb);
}
BR_REGISTER(BulletShootGun);

void BulletShootGun::OnCreate() { Destroy(Object(), lifetime); }

void BulletShootGun::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }

// Walls only deflect it; a bot stops it.
void BulletShootGun::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("BOT")) Destroy(Object());
}
