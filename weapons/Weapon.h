// The firing controller: a press of the fire button fires the weapon the hero holds, from
// the fire point in his hands, and spends one unit of that slot's ammunition; every frame
// the ammunition label shows the held slot's count. The ammunition itself lives in the
// nine pickups and the held slot in the hero's flags.
#pragma once

#include "hero/HEROSCRIPT.h"
#include "platform/core/assets.h"
#include "platform/core/script.h"
#include "platform/media/audio.h"
#include "platform/media/ui.h"

class WeaponPickup;

class Weapon : public br::Script {
    BR_SCRIPT(Weapon)
    // The nine slots' pickups, which keep the ammunition.
    br::Ref<GUN1> gun1_script;
    br::Ref<GUN2> gun2_script;
    br::Ref<GUN3> gun3_script;
    br::Ref<GUN4> gun4_script;
    br::Ref<GUN5> gun5_script;
    br::Ref<GUN6> gun6_script;
    br::Ref<MINE7> mine7_script;
    br::Ref<Granade8> granade8_script;
    br::Ref<GUN9> gun9_script;
    br::Ref<HEROSCRIPT> player_script;  // whose flags say which slot is held

    br::ObjectRef firePoint;       // the muzzle: every shot leaves from it, turned as it is
    br::ObjectRef bulletPrefab;    // slot 1: the AGR shell
    br::ObjectRef bulletPrefab2;   // slot 2 fires its flame instead
    br::ObjectRef bulletPrefab3;   // slot 3: the rocket
    br::ObjectRef bulletPrefab4;   // slot 4: the pellet
    br::ObjectRef bulletPrefab5;   // slot 5: the laser beam
    br::ObjectRef bulletPrefab6;   // slot 6: the minigun's shot, four per press
    br::ObjectRef minePrefab7;     // slot 7: the mine
    br::ObjectRef granadePrefab8;  // slot 8: the grenade
    br::ObjectRef bulletPrefab9;   // slot 9: the ship gun's shot
    br::ObjectRef flameEffect;     // the fire gun's flame, as drawn
    br::ObjectRef flameCollider;   // what the flame burns, shown and hidden with it

    // One source for every slot, so the pitch that slots 2 and 5 draw carries over to the
    // slots that leave it alone.
    br::Ref<br::AudioSource> aS;
    br::AudioClip LaserSound;
    br::AudioClip shotgunSound;
    br::AudioClip rocketlauncherSound;
    br::AudioClip fireshot;
    br::AudioClip minigunSound;
    br::AudioClip granadelauncher;
    br::AudioClip shipgun;
    br::Ref<br::TextLabel> ammoCount;

    // The on-screen fire button, on press.
    void FireButtonDown();

    void Shoot1();
    void Shoot2();
    void Shoot3();
    void Shoot4();
    void Shoot5();
    void Shoot6();
    void Shoot7();
    void Shoot8();
    void Shoot9();

    void OnActivate() override;
    void FrameTick() override;

private:
    // The minigun's three later shots.
    void Bull1();
    void Bull2();
    void Bull3();
    // Puts the flame out.
    void FlameEffect();

    WeaponPickup& Pickup(int slot) const;
    void Shoot(int slot);
    void SpawnAtFirePoint(const br::ObjectRef& prefab) const;
};
