// What the three kinds of bot share: they look up the hero at activation, then every frame
// check the ground, close a share of the gap to the hero and turn toward him; they hop when
// they touch another bot and die on shots, flames, saws, blasts, mines and the kill line.
// Each kind gives its own numbers (Kind) and its own death routine.
#pragma once

#include "platform/core/script.h"
#include "platform/media/graphics.h"
#include "platform/physics/physics.h"

class BotBase : public br::Script {
public:
    // The numbers that set one kind apart.
    struct Kind {
        float speedMin, speedMax;      // speed drawn at activation
        float impulseMin, impulseMax;  // verticalImpulse drawn at activation
        bool diesOnRedBlast;           // the red bot's own blast leaves red bots alone
    };

    float speed = 0;            // share of the gap to the hero closed per second; drawn at activation
    int health = 1;             // hit points that TakeDamage uses up
    float verticalImpulse = 0;  // upward impulse of a hop; drawn at activation
    bool IsGrounded = false;    // result of the last ground check
    float groundRadius = 0.2f;  // world units
    br::LayerMask Ground;       // layers that count as ground
    br::ObjectRef groundCheck;  // centre of the ground-check circle
    br::ObjectRef deathEffect;  // spawned where the bot dies

    void TakeDamage(int damage);

    void OnActivate() override;
    void FrameTick() override;
    void OnTriggerBegin(br::SceneObject& other) override;
    void OnCollisionBegin(br::SceneObject& other) override;

protected:
    explicit BotBase(const Kind& kind) : kind_(kind) {}

    // The kind's death routine (Die or Die2).
    virtual void DeathRoutine() = 0;
    // A death by contact; the red bot sets off its blast first.
    virtual void DieByContact() { DeathRoutine(); }
    // The end of activation, and the end of each frame tick that has a hero.
    virtual void Activated() {}
    virtual void AfterFacing() {}

    // A copy of a template where the bot stands, unrotated.
    br::SceneObject* SpawnHere(const br::ObjectRef& source) const;

    // The fields that the scene data sets, in their order, up to deathEffect.
    template <class C>
    static void DescribeShared(br::TypeBuilder<C>& t) {
        BR_FIELD(t, speed);
        BR_FIELD(t, health);
        BR_FIELD(t, verticalImpulse);
        BR_FIELD(t, IsGrounded);
        BR_FIELD(t, groundRadius);
        BR_FIELD(t, Ground);
        BR_FIELD(t, groundCheck);
        BR_FIELD(t, deathEffect);
    }

    br::ObjectRef player;         // the hero, as found at activation
    br::Ref<br::RigidBody> rb;    // own body, for the hops

private:
    enum class Reaction { None, Die, Hop };
    Reaction ReactionTo(const br::SceneObject& other, bool trigger) const;
    void React(const br::SceneObject& other, bool trigger);

    Kind kind_;
    br::Ref<br::Sprite> sprite_;  // own sprite, turned toward the hero
};
