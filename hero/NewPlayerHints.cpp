#include "hero/NewPlayerHints.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/services/hint_memory.h"
#include "weapons/WeaponPickup.h"
#include "weapons/WeaponSlots.h"

void NewPlayerHints::Describe(br::TypeBuilder<NewPlayerHints>& t) {
    BR_FIELD(t, player_script);
    BR_FIELD(t, controls);
    BR_FIELD(t, portalHint);
    BR_FIELD(t, fireHint);
    BR_FIELD(t, jumpHint);
    BR_FIELD(t, portal);
    BR_FIELD(t, portalArrow);
    BR_FIELD(t, arrowLift);
    BR_FIELD(t, jumpSpeed);
    BR_FIELD(t, bobHeight);
    BR_FIELD(t, bobPerSecond);
}
BR_REGISTER(NewPlayerHints);

void NewPlayerHints::OnActivate() {
    heldSlot = WeaponSlots::Held(*player_script);
    heldAmmo = heldSlot ? WeaponSlots::Pickup(*player_script, heldSlot).currentAmmo : 0;
    Show();
}

// Every physics step: a jump's speed lasts one step before gravity takes from it, and a
// frame may hold several steps.
void NewPlayerHints::PhysicsTick() {
    if (Hints().Done(kJump) || player_script->IsDead()) return;
    const br::RigidBody* body = player_script->Object().Get<br::RigidBody>();
    if (body && body->Velocity().y >= jumpSpeed) Hints().MarkDone(kJump);
}

void NewPlayerHints::FrameTick() {
    Watch();
    Show();
}

// A weapon in hand means the portal was found; the held count going down while the same
// weapon stays in hand means a shot (nothing else lowers it).
void NewPlayerHints::Watch() {
    const int held = WeaponSlots::Held(*player_script);
    const int ammo = held ? WeaponSlots::Pickup(*player_script, held).currentAmmo : 0;
    if (held) Hints().MarkDone(kPortal);
    if (held && held == heldSlot && ammo < heldAmmo) Hints().MarkDone(kFire);
    heldSlot = held;
    heldAmmo = ammo;
}

void NewPlayerHints::Show() {
    const bool up = controls->Shown() && !player_script->IsDead();
    const bool armed = heldSlot && heldAmmo >= 1;
    const bool portalDone = Hints().Done(kPortal), fireDone = Hints().Done(kFire);
    // In order: the FIRE hint waits for a loaded weapon, the jump hint for the two before.
    const bool showPortal = up && !portalDone;
    const bool showFire = up && portalDone && !fireDone && armed;
    const bool showJump = up && portalDone && fireDone && !Hints().Done(kJump);
    portalHint->SetShown(showPortal);
    fireHint->SetShown(showFire);
    jumpHint->SetShown(showJump);
    if (showPortal) portalArrow->SetPosition(portal->Position() + br::Vec3{0, arrowLift + bobHeight * Wave(), 0});
}

float NewPlayerHints::Wave() const { return std::sin(Time() * bobPerSecond * 6.2831853f); }
