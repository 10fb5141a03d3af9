#include "weapons/Weapon.h"

#include <string>

#include "platform/common/random.h"
#include "weapons/GUN1.h"
#include "weapons/GUN2.h"
#include "weapons/GUN3.h"
#include "weapons/GUN4.h"
#include "weapons/GUN5.h"
#include "weapons/GUN6.h"
#include "weapons/GUN9.h"
#include "weapons/Granade8.h"
#include "weapons/MINE7.h"
#include "weapons/WeaponSlots.h"

namespace {
constexpr float kFlameSeconds = 3;
}  // namespace

void Weapon::Describe(br::TypeBuilder<Weapon>& t) {
    BR_FIELD(t, gun1_script);
    BR_FIELD(t, gun2_script);
    BR_FIELD(t, gun3_script);
    BR_FIELD(t, gun4_script);
    BR_FIELD(t, gun5_script);
    BR_FIELD(t, gun6_script);
    BR_FIELD(t, mine7_script);
    BR_FIELD(t, granade8_script);
    BR_FIELD(t, gun9_script);
    BR_FIELD(t, player_script);
    BR_FIELD(t, firePoint);
    BR_FIELD(t, bulletPrefab);
    BR_FIELD(t, bulletPrefab2);
    BR_FIELD(t, bulletPrefab3);
    BR_FIELD(t, bulletPrefab4);
    BR_FIELD(t, bulletPrefab5);
    BR_FIELD(t, bulletPrefab6);
    BR_FIELD(t, minePrefab7);
    BR_FIELD(t, granadePrefab8);
    BR_FIELD(t, bulletPrefab9);
    BR_FIELD(t, flameEffect);
    BR_FIELD(t, flameCollider);
    BR_FIELD(t, aS);
    BR_FIELD(t, LaserSound);
    BR_FIELD(t, shotgunSound);
    BR_FIELD(t, rocketlauncherSound);
    BR_FIELD(t, fireshot);
    BR_FIELD(t, minigunSound);
    BR_FIELD(t, granadelauncher);
    BR_FIELD(t, shipgun);
    BR_FIELD(t, ammoCount);

    t.Handler("FireButtonDown", &Weapon::FireButtonDown);
    t.Method("Bull1", &Weapon::Bull1);
    t.Method("Bull2", &Weapon::Bull2);
    t.Method("Bull3", &Weapon::Bull3);
    t.Method("FlameEffect", &Weapon::FlameEffect);
}
BR_REGISTER(Weapon);

WeaponPickup& Weapon::Pickup(int slot) const { return WeaponSlots::Pickup(*this, slot); }

void Weapon::OnActivate() {
    ammoCount->text.clear();
    aS = Own<br::AudioSource>();
    flameEffect->SetShown(false);
    flameCollider->SetShown(false);
}

// Every flagged slot with ammunition fires, in slot order; the pickups keep one flag set,
// so in play that is the held weapon alone. An empty slot fires and spends nothing. A dead
// hero fires nothing: his hands are gone with him.
void Weapon::FireButtonDown() {
    if (player_script->IsDead()) return;
    for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot) {
        if (!WeaponSlots::Flag(*player_script, slot) || Pickup(slot).currentAmmo < 1) continue;
        Shoot(slot);
        Pickup(slot).currentAmmo = Pickup(slot).currentAmmo - 1;
    }
}

void Weapon::Shoot(int slot) {
    switch (slot) {
        case 1:
            Shoot1();
            break;
        case 2:
            Shoot2();
            break;
        case 3:
            Shoot3();
            break;
        case 4:
            Shoot4();
            break;
        case 5:
            Shoot5();
            break;
        case 6:
            Shoot6();
            break;
        case 7:
            Shoot7();
            break;
        case 8:
            Shoot8();
            break;
        default:
            Shoot9();
            break;
    }
}

void Weapon::SpawnAtFirePoint(const br::ObjectRef& prefab) const {
    Spawn(prefab, firePoint->Position(), firePoint->Rotation());
}

void Weapon::Shoot1() {
    aS->PlayOneShot(granadelauncher);
    SpawnAtFirePoint(bulletPrefab);
}

// The fire gun shoots no copy: it lights the flame in front of the muzzle for 3 s. Each
// shot asks for its own hide, so the first one due puts out a flame that a later shot lit.
void Weapon::Shoot2() {
    aS->pitch = Rng().Range(0.9f, 1.1f);
    aS->PlayOneShot(fireshot);
    flameEffect->SetShown(true);
    flameCollider->SetShown(true);
    Later("FlameEffect", kFlameSeconds);
}

void Weapon::Shoot3() {
    aS->PlayOneShot(rocketlauncherSound);
    SpawnAtFirePoint(bulletPrefab3);
}

void Weapon::Shoot4() {
    aS->PlayOneShot(shotgunSound);
    SpawnAtFirePoint(bulletPrefab4);
}

void Weapon::Shoot5() {
    aS->pitch = Rng().Range(0.8f, 1.2f);
    aS->PlayOneShot(LaserSound);
    SpawnAtFirePoint(bulletPrefab5);
}

// A burst of four for one unit: one now, three more 0.1 s apart from wherever the muzzle
// is by then.
void Weapon::Shoot6() {
    aS->PlayOneShot(minigunSound);
    SpawnAtFirePoint(bulletPrefab6);
    Later("Bull1", 0.1f);
    Later("Bull2", 0.2f);
    Later("Bull3", 0.3f);
}

// Mines and grenades are thrown without a sound.
void Weapon::Shoot7() { SpawnAtFirePoint(minePrefab7); }

void Weapon::Shoot8() { SpawnAtFirePoint(granadePrefab8); }

void Weapon::Shoot9() {
    aS->PlayOneShot(shipgun);
    SpawnAtFirePoint(bulletPrefab9);
}

void Weapon::Bull1() { SpawnAtFirePoint(bulletPrefab6); }
void Weapon::Bull2() { SpawnAtFirePoint(bulletPrefab6); }
void Weapon::Bull3() { SpawnAtFirePoint(bulletPrefab6); }

void Weapon::FlameEffect() {
    flameEffect->SetShown(false);
    flameCollider->SetShown(false);
}

// Written every frame; with no weapon held the label keeps what it last showed.
void Weapon::FrameTick() {
    if (const int held = WeaponSlots::Held(*player_script)) ammoCount->text = std::to_string(Pickup(held).currentAmmo);
}
