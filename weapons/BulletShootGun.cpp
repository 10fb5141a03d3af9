#include "weapons/BulletShootGun.h"

#include "weapons/Launch.h"

void BulletShootGun::Describe(br::TypeBuilder<BulletShootGun>& t) {
    t.Field("speed", &BulletShootGun::speed);
    t.Field("damage", &BulletShootGun::damage);
    t.Field("rb", &BulletShootGun::rb);
}
BR_REGISTER(BulletShootGun);

void BulletShootGun::OnCreate() { Destroy(Object(), lifetime); }

void BulletShootGun::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }

// Walls only deflect it; a bot stops it.
void BulletShootGun::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("BOT")) Destroy(Object());
}
