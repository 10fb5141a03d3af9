#include "enemies/BotBase.h"

#include <string_view>

#include "platform/common/random.h"
#include "platform/media/graphics.h"

namespace {
// Tags that kill a bot, by contact kind.
constexpr std::string_view kDeadlyOnCollision[] = {"Bullet1", "DeathLine", "LANDMINE"};
constexpr std::string_view kDeadlyOnTrigger[] = {"Bullet1", "DeathLine", "FlameCollider", "SAW", "BOOM"};
constexpr std::string_view kRedBlast = "REDBOTEXPL";
constexpr std::string_view kBot = "BOT";

template <size_t N>
bool Among(const std::string& tag, const std::string_view (&tags)[N]) {
    for (std::string_view t : tags)
        if (tag == t) return true;
    return false;
}
}  // namespace

void BotBase::TakeDamage(int damage) {
    health -= damage;
    if (health <= 0) DeathRoutine();
}

void BotBase::OnActivate() {
    rb = Own<br::RigidBody>();
    sprite_ = Own<br::Sprite>();
    // Finds only a shown hero: a bot born after his death stays idle.
    player = FindWithTag("Player");
    speed = Rng().Range(kind_.speedMin, kind_.speedMax);
    verticalImpulse = Rng().Range(kind_.impulseMin, kind_.impulseMax);
    Activated();
}

void BotBase::FrameTick() {
    IsGrounded = Physics().OverlapCircle(groundCheck->Position().XY(), groundRadius, Ground);
    if (!player) return;

    // Homing: the same share of the remaining gap each frame, on both axes, straight
    // through the body; gravity and hops act on the body in between.
    const br::Vec2 p = Object().Position().XY();
    const br::Vec2 h = player->Position().XY();
    const br::Vec2 next = br::Lerp(p, h, speed * FrameTime());
    Object().SetPosition({next.x, next.y, 0});

    // Facing: the art faces left, so a mirrored bot looks right, at a hero on its right.
    const float botX = Object().Position().x;
    const float heroX = player->Position().x;
    if (br::Sprite* sprite = sprite_.Get()) {
        if (botX < heroX)
            sprite->flipX = true;
        else if (botX > heroX)
            sprite->flipX = false;
    }
    AfterFacing();
}

BotBase::Reaction BotBase::ReactionTo(const br::SceneObject& other, bool trigger) const {
    const std::string& tag = other.Tag();
    if (!trigger) return Among(tag, kDeadlyOnCollision) ? Reaction::Die : Reaction::None;
    if (Among(tag, kDeadlyOnTrigger)) return Reaction::Die;
    if (tag == kRedBlast) return kind_.diesOnRedBlast ? Reaction::Die : Reaction::None;
    if (tag == kBot) return Reaction::Hop;
    return Reaction::None;
}

void BotBase::React(const br::SceneObject& other, bool trigger) {
    switch (ReactionTo(other, trigger)) {
        case Reaction::Die:
            DieByContact();
            break;
        // Hops whatever the ground check says: bots pile up and bounce off each other.
        case Reaction::Hop:
            rb->AddImpulse({0, verticalImpulse});
            break;
        case Reaction::None:
            break;
    }
}

void BotBase::OnTriggerBegin(br::SceneObject& other) { React(other, true); }
void BotBase::OnCollisionBegin(br::SceneObject& other) { React(other, false); }

br::SceneObject* BotBase::SpawnHere(const br::ObjectRef& source) const {
    return Spawn(source, Object().Position(), br::Quat::Identity());
}
