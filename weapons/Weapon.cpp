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
    t.Field("gun1_script", &Weapon::gun1_script);
    t.Field("gun2_script", &Weapon::gun2_script);
    t.Field("gun3_script", &Weapon::gun3_script);
    t.Field("gun4_script", &Weapon::gun4_script);
    t.Field("gun5_script", &Weapon::gun5_script);
    t.Field("gun6_script", &Weapon::gun6_script);
    t.Field("mine7_script", &Weapon::mine7_script);
    t.Field("granade8_script", &Weapon::granade8_script);
    t.Field("gun9_script", &Weapon::gun9_script);
    t.Field("player_script", &Weapon::player_script);
    t.Field("firePoint", &Weapon::firePoint);
    t.Field("bulletPrefab", &Weapon::bulletPrefab);
    t.Field("bulletPrefab2", &Weapon::bulletPrefab2);
    t.Field("bulletPrefab3", &Weapon::bulletPrefab3);
    t.Field("bulletPrefab4", &Weapon::bulletPrefab4);
    t.Field("bulletPrefab5", &Weapon::bulletPrefab5);
    t.Field("bulletPrefab6", &Weapon::bulletPrefab6);
    t.Field("minePrefab7", &Weapon::minePrefab7);
    t.Field("granadePrefab8", &Weapon::granadePrefab8);
    t.Field("bulletPrefab9", &Weapon::bulletPrefab9);
    t.Field("flameEffect", &Weapon::flameEffect);
    t.Field("flameCollider", &Weapon::flameCollider);
    t.Field("aS", &Weapon::aS);
    t.Field("LaserSound", &Weapon::LaserSound);
    t.Field("shotgunSound", &Weapon::shotgunSound);
    t.Field("rocketlauncherSound", &Weapon::rocketlauncherSound);
    t.Field("fireshot", &Weapon::fireshot);
    t.Field("minigunSound", &Weapon::minigunSound);
    t.Field("granadelauncher", &Weapon::granadelauncher);
    t.Field("shipgun", &Weapon::shipgun);
    t.Field("ammoCount", &Weapon::ammoCount);

    t.Handler("FireButtonDown", &Weapon::FireButtonDown);
    t.Method("Bull1", &Weapon::Bull1);
    t.Method("Bull2", &Weapon::Bull2);
    t.Method("Bull3", &Weapon::Bull3);
    t.Method("FlameEffect", &Weapon::FlameEffect);
}
BR_REGISTER(Weapon);

WeaponPickup& Weapon::Pickup(int slot) const {
    switch (slot) {
        case 1: return *gun1_script;
        case 2: return *gun2_script;
        case 3: return *gun3_script;
        case 4: return *gun4_script;
        case 5: return *gun5_script;
        case 6: return *gun6_script;
        case 7: return *mine7_script;
        case 8: return *granade8_script;
        default: return *gun9_script;
    }
}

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
        case 1: Shoot1(); break;
        case 2: Shoot2(); break;
        case 3: Shoot3(); break;
        case 4: Shoot4(); break;
        case 5: Shoot5(); break;
        case 6: Shoot6(); break;
        case 7: Shoot7(); break;
        case 8: Shoot8(); break;
        default: Shoot9(); break;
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
    for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot)
        if (WeaponSlots::Flag(*player_script, slot)) ammoCount->text = std::to_string(Pickup(slot).currentAmmo);
}
