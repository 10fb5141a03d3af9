#include "hero/HEROSCRIPT.h"

#include "enemies/BOT.h"
#include "hero/ARMORsystem.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "menus/PauseBTN.h"
#include "platform/services/ads.h"
#include "platform/services/store.h"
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

int HEROSCRIPT::advCount = 0;

void HEROSCRIPT::Describe(br::TypeBuilder<HEROSCRIPT>& t) {
    BR_FIELD(t, gun1_script);
    BR_FIELD(t, gun2_script);
    BR_FIELD(t, gun3_script);
    BR_FIELD(t, gun4_script);
    BR_FIELD(t, gun5_script);
    BR_FIELD(t, gun6_script);
    BR_FIELD(t, mine7_script);
    BR_FIELD(t, granade8_script);
    BR_FIELD(t, gun9_script);
    BR_FIELD(t, bot_script);
    BR_FIELD(t, horizontalSpeed);
    BR_FIELD(t, verticalImpulse);
    BR_FIELD(t, maxHealth);
    BR_FIELD(t, currentHealth);
    BR_FIELD(t, healthBar);
    BR_FIELD(t, HealthCanvas);
    BR_FIELD(t, IsGrounded);
    BR_FIELD(t, groundCheck);
    BR_FIELD(t, groundRadius);
    BR_FIELD(t, Ground);
    BR_FIELD(t, GetGUN1);
    BR_FIELD(t, GetGUN2);
    BR_FIELD(t, GetGUN3);
    BR_FIELD(t, GetGUN4);
    BR_FIELD(t, GetGUN5);
    BR_FIELD(t, GetGUN6);
    BR_FIELD(t, GetMINE7);
    BR_FIELD(t, GetGRANADE8);
    BR_FIELD(t, GetGUN9);
    BR_FIELD(t, Gun1hands);
    BR_FIELD(t, Gun1NOhands);
    BR_FIELD(t, Gun2hands);
    BR_FIELD(t, Gun2NOhands);
    BR_FIELD(t, Gun3hands);
    BR_FIELD(t, Gun3NOhands);
    BR_FIELD(t, Gun4hands);
    BR_FIELD(t, Gun4NOhands);
    BR_FIELD(t, Gun5hands);
    BR_FIELD(t, Gun5NOhands);
    BR_FIELD(t, Gun6hands);
    BR_FIELD(t, Gun6NOhands);
    BR_FIELD(t, Mine7hands);
    BR_FIELD(t, Mine7NOhands);
    BR_FIELD(t, Granade8hands);
    BR_FIELD(t, Granade8NOhands);
    BR_FIELD(t, Gun9hands);
    BR_FIELD(t, Gun9NOhands);
    BR_FIELD(t, pause_script);
    BR_FIELD(t, score_script);
    BR_FIELD(t, deathcointxt);
    BR_FIELD(t, restartButton);
    BR_FIELD(t, menudeathbtn);
    BR_FIELD(t, mainmenuButton);
    BR_FIELD(t, bloodEffect);
    BR_FIELD(t, leftbtn);
    BR_FIELD(t, rightbtn);
    BR_FIELD(t, jumpbtn);
    BR_FIELD(t, firebtn);
    BR_FIELD(t, deathborder);
    BR_FIELD(t, xcoins);
    BR_FIELD(t, aS);
    BR_FIELD(t, ammocoinSound);
    t.Static("advCount", &HEROSCRIPT::advCount);

    t.Handler("LeftButtonDown", &HEROSCRIPT::LeftButtonDown);
    t.Handler("RightButtonDown", &HEROSCRIPT::RightButtonDown);
    t.Handler("Stop", &HEROSCRIPT::Stop);
    t.Handler("OnClickJump", &HEROSCRIPT::OnClickJump);
    t.Method("Normaltime", &HEROSCRIPT::Normaltime);
    t.Method("DeathTime", &HEROSCRIPT::DeathTime);
    t.Method("Firegun", &HEROSCRIPT::Firegun);
}
BR_REGISTER(HEROSCRIPT);

// --- activation and movement ----------------------------------------------------------

void HEROSCRIPT::OnActivate() {
    aS = Own<br::AudioSource>();
    sr = Own<br::Sprite>();
    rb = Own<br::RigidBody>();
    anim = Own<br::Animator>();

    // The level starts with the death panel, the pause panel's buttons and the armour bar
    // out of sight.
    restartButton->SetShown(false);
    mainmenuButton->SetShown(false);
    HealthCanvas->SetShown(false);
    deathborder->SetShown(false);
    xcoins->SetShown(false);
    menudeathbtn->SetShown(false);

    if (Ads().IsSupported()) Ads().Initialize(gameId, true);
}

// He always walks along his own x axis; turning him round is what sends him left. The
// armour bar is set straight again after each turn so that it never reads mirrored.
void HEROSCRIPT::LeftButtonDown() {
    if (dead) return;
    speedX = horizontalSpeed;
    Object().SetRotation(br::Quat::FromEuler({0, 180, 0}));
    HealthCanvas->SetRotation(br::Quat::Identity());
    anim->SetInteger("Player", 2);
}

void HEROSCRIPT::RightButtonDown() {
    if (dead) return;
    speedX = horizontalSpeed;
    Object().SetLocalRotation(br::Quat::Identity());
    HealthCanvas->SetRotation(br::Quat::Identity());
    anim->SetInteger("Player", 2);
}

void HEROSCRIPT::Stop() {
    speedX = 0;
    anim->SetInteger("Player", 1);
}

// Only from the ground, and not while still rising fast from the last jump.
void HEROSCRIPT::OnClickJump() {
    if (!dead && IsGrounded && rb->Velocity().y <= 2) rb->AddImpulse({0, verticalImpulse});
}

void HEROSCRIPT::Normaltime() { SetTimeScale(1); }

// A restart tapped in the very frame the freeze comes due has already set the pace of the
// next run: the freeze belongs to the run that is ending and must not carry over into it.
void HEROSCRIPT::DeathTime() {
    if (!SceneEnding()) SetTimeScale(0);
}

// A fixed distance per physics step, so slow time slows the walk with everything else.
void HEROSCRIPT::PhysicsTick() { Object().Translate({speedX, 0, 0}, br::Space::Self); }

void HEROSCRIPT::FrameTick() {
    IsGrounded = Physics().OverlapCircle(groundCheck->Position().XY(), groundRadius, Ground);
    ShowHeldWeapon();
}

// --- the weapon in his hands ----------------------------------------------------------

namespace {
bool HasAmmo(const HEROSCRIPT& hero, int slot) { return WeaponSlots::Pickup(hero, slot).currentAmmo >= 1; }
}  // namespace

// Shows this slot's weapon in his hands and hides the others of slots 1 to 8, then the
// ship gun's.
void HEROSCRIPT::ShowOnlyInHands(int slot) {
    for (int s = 1; s <= 8; ++s) WeaponSlots::Hands(*this, s)->SetShown(s == slot);
    Gun9hands->SetShown(false);
}

// Recomputed every frame from the flags and the ammunition, so a refill shows the weapon
// again at once. The fire gun is the odd one: its flame burns on for 3 s after the last
// shot, so the gun stays in his hands until a delayed Firegun puts it away.
void HEROSCRIPT::ShowHeldWeapon() {
    for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot) {
        const bool selected = WeaponSlots::Flag(*this, slot);
        if (slot == 2) {
            if (!selected) continue;
            if (HasAmmo(*this, 2)) {
                ShowOnlyInHands(2);
            } else if (Time() != lastFiregunAsk) {
                lastFiregunAsk = Time();
                Later("Firegun", 3);
            }
        } else if (slot == 9) {
            if (selected && HasAmmo(*this, 9)) {
                for (int s = 1; s <= 6; ++s) WeaponSlots::Hands(*this, s)->SetShown(false);
                Gun9hands->SetShown(true);
                Mine7hands->SetShown(false);
                Granade8hands->SetShown(false);
            } else {
                Gun9hands->SetShown(false);
            }
        } else if (selected && HasAmmo(*this, slot)) {
            ShowOnlyInHands(slot);
        } else {
            WeaponSlots::Hands(*this, slot)->SetShown(false);
        }
    }
}

void HEROSCRIPT::Firegun() { Gun2hands->SetShown(false); }

// --- contacts, armour and death -------------------------------------------------------

// Bots hurt through the armour; the test is on maxHealth, so a hero without armour takes
// the hit too (and dies of it), while a level with maxHealth 0 makes bots harmless.
void HEROSCRIPT::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("BOT") && maxHealth >= 1) {
        TakeDamage(1);
        rb->AddImpulse({0, 6});
    }
    if (other.HasTag("BOT") && currentHealth == 0) HealthCanvas->SetShown(false);
    if (other.HasTag("BOT") && currentHealth < 0) Die();
}

void HEROSCRIPT::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("DeathLine")) Die();
    if (other.HasTag("DeathSpikes")) Die();
    if (other.HasTag("CoinAMMO")) {
        aS->PlayOneShot(ammocoinSound);
        for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot)
            WeaponSlots::Pickup(*this, slot).currentAmmo += 4;
        Destroy(other);
    }
    if (other.HasTag("COINTIME")) {
        // A second coin inside the window does not extend it: the first Normaltime ends it.
        SetTimeScale(0.5f);
        Later("Normaltime", 4);
        Destroy(other);
    }
    if (other.HasTag("CoinARMOR")) {
        currentHealth = maxHealth;
        HealthCanvas->SetShown(true);
        healthBar->SetMaxHealth(maxHealth);
        Destroy(other);
    }
    if (other.HasTag("SAW")) Die();
    if (other.HasTag("BOOM")) Die();
    if (other.HasTag("MineExplCircle")) Die();
}

void HEROSCRIPT::TakeDamage(int damage) {
    currentHealth -= damage;
    healthBar->SetHealth(currentHealth);
}

// The run coins are banked once per death because the hero hides himself at the end:
// contacts of the same physics step that come after this one no longer reach him.
void HEROSCRIPT::Die() {
    dead = true;
    Later("DeathTime", 3);  // comes due although he is hidden by then
    advCount = br::AddSaturated(advCount, 1);
    if (Ads().IsReady("rewardedVideo") && advCount % 3 == 0) Ads().Show("rewardedVideo");

    TotalCoinsValue::totalCoins = br::AddSaturated(TotalCoinsValue::totalCoins, ScoreScript::coinsValue);
    Stored().SetInt("Total Score", TotalCoinsValue::totalCoins);
    Stored().Save();

    deathborder->SetShown(true);
    if (ScoreScript::coinsValue >= 1) xcoins->SetShown(true);
    menudeathbtn->SetShown(true);
    leftbtn->SetShown(false);
    rightbtn->SetShown(false);
    jumpbtn->SetShown(false);
    firebtn->SetShown(false);
    Spawn(bloodEffect, Object().Position(), br::Quat::Identity());
    Object().SetShown(false);
}
