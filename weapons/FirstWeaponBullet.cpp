/*
 * Sets the shell's velocity once on activation; no collision or frame handling happens in this
 * script.
 */
#include "weapons/FirstWeaponBullet.h"

#include "weapons/Launch.h"

void FirstWeaponBullet::Describe(br::TypeBuilder<FirstWeaponBullet>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, damage);
    BR_FIELD(t, rb);
}
BR_REGISTER(FirstWeaponBullet);

void FirstWeaponBullet::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }
