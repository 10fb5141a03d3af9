// The hero's controller, the hub of the level: walks and turns on the direction buttons,
// jumps from the ground, shows the held weapon in his hands, collects coins, wears armour
// against bots and runs the death sequence.
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/script.h"
#include "platform/media/audio.h"
#include "platform/media/graphics.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "platform/services/ads.h"

class GUN1;
class GUN2;
class GUN3;
class GUN4;
class GUN5;
class GUN6;
class MINE7;
class Granade8;
class GUN9;
class BOT;
class ARMORsystem;
class PauseBTN;
class ScoreScript;

class HEROSCRIPT : public br::Script {
    BR_SCRIPT(HEROSCRIPT)
public:
    // The nine weapon slots; each pickup keeps its slot's ammunition.
    br::Ref<GUN1> gun1_script;
    br::Ref<GUN2> gun2_script;
    br::Ref<GUN3> gun3_script;
    br::Ref<GUN4> gun4_script;
    br::Ref<GUN5> gun5_script;
    br::Ref<GUN6> gun6_script;
    br::Ref<MINE7> mine7_script;
    br::Ref<Granade8> granade8_script;
    br::Ref<GUN9> gun9_script;
    br::Ref<BOT> bot_script;

    float horizontalSpeed = 0;  // world units per physics step while walking
    float verticalImpulse = 0;  // upward impulse of a jump

private:
    float speedX = 0;  // units per physics step along his own x axis; never negative
    br::Ref<br::RigidBody> rb;
    br::Ref<br::Animator> anim;
    br::Ref<br::Sprite> sr;

public:
    int maxHealth = 10;     // armour that an armour coin grants
    int currentHealth = 0;  // armour left; below 0 after a bot hit means death
    br::Ref<ARMORsystem> healthBar;
    br::ObjectRef HealthCanvas;

    bool IsGrounded = false;  // rewritten by every frame tick
    br::ObjectRef groundCheck;
    float groundRadius = 5;
    br::LayerMask Ground;

    // The selected weapon slot; the pickups keep at most one set.
    bool GetGUN1 = false;
    bool GetGUN2 = false;
    bool GetGUN3 = false;
    bool GetGUN4 = false;
    bool GetGUN5 = false;
    bool GetGUN6 = false;
    bool GetMINE7 = false;
    bool GetGRANADE8 = false;
    bool GetGUN9 = false;

    // The weapon as drawn in his hands, and what each pickup hides when taken.
    br::ObjectRef Gun1hands;
    br::ObjectRef Gun1NOhands;
    br::ObjectRef Gun2hands;
    br::ObjectRef Gun2NOhands;
    br::ObjectRef Gun3hands;
    br::ObjectRef Gun3NOhands;
    br::ObjectRef Gun4hands;
    br::ObjectRef Gun4NOhands;
    br::ObjectRef Gun5hands;
    br::ObjectRef Gun5NOhands;
    br::ObjectRef Gun6hands;
    br::ObjectRef Gun6NOhands;
    br::ObjectRef Mine7hands;
    br::ObjectRef Mine7NOhands;
    br::ObjectRef Granade8hands;
    br::ObjectRef Granade8NOhands;
    br::ObjectRef Gun9hands;
    br::ObjectRef Gun9NOhands;

    br::Ref<PauseBTN> pause_script;
    br::Ref<ScoreScript> score_script;
    br::Ref<br::TextLabel> deathcointxt;
    br::ObjectRef restartButton;
    br::ObjectRef menudeathbtn;
    br::ObjectRef mainmenuButton;  // the pause panel's; the pause buttons show it through here
    br::ObjectRef bloodEffect;     // template, spawned where he dies
    br::ObjectRef leftbtn;
    br::ObjectRef rightbtn;
    br::ObjectRef jumpbtn;
    br::ObjectRef firebtn;
    br::ObjectRef deathborder;
    br::ObjectRef xcoins;  // the double-coins video button
    br::Ref<br::AudioSource> aS;
    br::AudioClip ammocoinSound;

private:
    std::string gameId = br::AdGameId();
    static int advCount;  // deaths since the app started; every third may show a video

public:
    // The on-screen buttons.
    void LeftButtonDown();
    void RightButtonDown();
    void Stop();
    void OnClickJump();

    // Delayed calls the hero asks for itself.
    void Normaltime();
    void DeathTime();

    void Die();
    // From the death sequence on, the hero no longer walks, jumps or fires, whatever
    // button or call still reaches his handlers.
    bool IsDead() const { return dead; }

    void OnActivate() override;
    void PhysicsTick() override;
    void FrameTick() override;
    void OnTriggerBegin(br::SceneObject& other) override;
    void OnCollisionBegin(br::SceneObject& other) override;

private:
    void TakeDamage(int damage);
    void Firegun();

    void ShowHeldWeapon();
    void ShowOnlyInHands(int slot);

    // Due time of the last Firegun request: requests of one moment act as one, so a long
    // pause with an empty fire gun does not pile them up.
    float lastFiregunAsk = -1;
    bool dead = false;  // set by Die; the scene ends with him
};
