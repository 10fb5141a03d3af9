#include "level/FallingPlatform.h"

namespace {
constexpr float kFallDelay = 0.5f;  // seconds from the hero's touch to the drop
constexpr float kReturnDelay = 7;   // seconds from the drop to the way back
constexpr float kReturnSpeed = 7;   // world units per second of game time
}  // namespace

void FallingPlatform::Describe(br::TypeBuilder<FallingPlatform>& t) {
    t.Method("FallPlatform", &FallingPlatform::FallPlatform);
    t.Method("BackPlatform", &FallingPlatform::BackPlatform);
}
BR_REGISTER(FallingPlatform);

void FallingPlatform::OnActivate() {
    rb = Own<br::RigidBody>();
    currentPosition = Object().Position().XY();
}

// Nothing cancels a pending fall: every touch before the way back queues its own fall
// and, through it, its own return.
void FallingPlatform::OnCollisionBegin(br::SceneObject& other) {
    if (other.HasTag("Player") && !moveingBack) Later("FallPlatform", kFallDelay);
}

void FallingPlatform::FallPlatform() {
    rb->SetKinematic(false);
    Later("BackPlatform", kReturnDelay);
}

void FallingPlatform::BackPlatform() {
    rb->SetVelocity({0, 0});
    rb->SetKinematic(true);
    moveingBack = true;
}

// The glide home ignores whatever is in the way. The last step lands exactly on home, so
// the exact comparison of y ends it in the frame of arrival.
void FallingPlatform::FrameTick() {
    if (moveingBack) {
        const br::Vec2 p = br::MoveTowards(Object().Position().XY(), currentPosition, kReturnSpeed * FrameTime());
        Object().SetPosition({p.x, p.y, 0});
    }
    if (Object().Position().y == currentPosition.y) moveingBack = false;
}
