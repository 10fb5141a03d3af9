#include "weapons/FirstWeaponBullet.h"

#include "weapons/Launch.h"

void FirstWeaponBullet::Describe(br::TypeBuilder<FirstWeaponBullet>& t) {
    t.Field("speed", &FirstWeaponBullet::speed);
    t.Field("damage", &FirstWeaponBullet::damage);
    t.Field("rb", &FirstWeaponBullet::rb);
}
BR_REGISTER(FirstWeaponBullet);

void FirstWeaponBullet::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }
