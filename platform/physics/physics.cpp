// The physics components: what scripts and scene data see of rigid bodies and colliders.
// Their hooks hand over to the physics world, which keeps the Box2D side.
#include "platform/physics/physics.h"

#include <cmath>
#include <numbers>

#include "platform/core/scene.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_limits.h"

namespace br {

using namespace physics_limits;

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    BR_ENUM(t, bodyType, {"dynamic", "kinematic", "static"});
    BR_FIELD(t, mass).Range(kMinMass, kMaxMass);
    BR_FIELD(t, gravityScale).Range(-kMaxGravity, kMaxGravity);
    BR_FIELD(t, fixedRotation);
    BR_FIELD(t, linearDamping).Range(0, kMaxDamping);
    BR_FIELD(t, bullet);
}
BR_REGISTER(RigidBody);
namespace {
template <class C>
void ColliderFields(TypeBuilder<C>& t) {
    BR_FIELD(t, offset).Range(-kMaxReach, kMaxReach);
    BR_FIELD(t, isTrigger);
    BR_FIELD(t, friction).Range(0, kMaxFriction);
    BR_FIELD(t, bounciness).Range(0, kMaxFriction);
}

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

PhysicsWorld::Impl& WorldOf(const Component& c) { return c.Object().GetScene().Physics().GetImpl(); }
BodyRec* RecOf(void* backend) { return static_cast<BodyRec*>(backend); }
}  // namespace
void Collider::Describe(TypeBuilder<Collider>& t) { ColliderFields(t); }
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    ColliderFields(t);
    BR_FIELD(t, size).Range(-kMaxReach, kMaxReach);
}
BR_REGISTER(BoxCollider);
void CircleCollider::Describe(TypeBuilder<CircleCollider>& t) {
    ColliderFields(t);
    BR_FIELD(t, radius).Range(0, kMaxReach);
}
BR_REGISTER(CircleCollider);
void PolygonCollider::Describe(TypeBuilder<PolygonCollider>& t) {
    ColliderFields(t);
    BR_FIELD(t, points).Range(-kMaxReach, kMaxReach);
}
BR_REGISTER(PolygonCollider);
void EdgeCollider::Describe(TypeBuilder<EdgeCollider>& t) {
    ColliderFields(t);
    BR_FIELD(t, points).Range(-kMaxReach, kMaxReach);
}
BR_REGISTER(EdgeCollider);

// --- rigid body ---------------------------------------------------------------------

RigidBody::RigidBody() { wantsTransformEvents_ = true; }
RigidBody::~RigidBody() = default;  // the scene detaches every component before it frees it

// A hidden object's body is out of the world: its motion is kept on the record, changed
// as the body itself would change it, and carried back into the world when it is shown.
Vec2 RigidBody::Velocity() const {
    const BodyRec* rec = RecOf(backend);
    if (!rec) return {};
    const b2Vec2 v = rec->body ? rec->body->GetLinearVelocity() : rec->velocity;
    return {v.x, v.y};
}

// Motion that is not a finite number would poison the whole world; it is ignored.
void RigidBody::SetVelocity(Vec2 v) {
    BodyRec* rec = RecOf(backend);
    if (!rec || !std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (rec->body)
        rec->body->SetLinearVelocity({v.x, v.y});
    else if (bodyType != Static)
        rec->velocity = {v.x, v.y};
}

void RigidBody::AddImpulse(Vec2 impulse) {
    BodyRec* rec = RecOf(backend);
    if (!rec || !std::isfinite(impulse.x) || !std::isfinite(impulse.y)) return;
    if (rec->body)
        rec->body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    else if (bodyType == Dynamic)
        rec->velocity += (1 / (mass > 0 ? mass : 1)) * b2Vec2(impulse.x, impulse.y);
}

float RigidBody::AngularVelocity() const {
    const BodyRec* rec = RecOf(backend);
    if (!rec) return 0;
    return (rec->body ? rec->body->GetAngularVelocity() : rec->angularVelocity) / kDegToRad;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    BodyRec* rec = RecOf(backend);
    if (!rec || !std::isfinite(degreesPerSecond)) return;
    if (rec->body)
        rec->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    else if (bodyType != Static)
        rec->angularVelocity = degreesPerSecond * kDegToRad;
}

void RigidBody::SetKinematic(bool kinematic) {
    const int type = kinematic ? Kinematic : Dynamic;
    if (backend)
        WorldOf(*this).SetType(*static_cast<BodyRec*>(backend), type);
    else
        bodyType = type;
}

void RigidBody::OnAttached() { WorldOf(*this).AttachBody(*this); }
void RigidBody::OnShownChanged(bool shown) { WorldOf(*this).BodyShown(*this, shown); }
void RigidBody::OnTransformChanged(const TransformChange&) { WorldOf(*this).BodyMoved(*this); }
void RigidBody::OnDetached() { WorldOf(*this).DetachBody(*this); }

// --- colliders ----------------------------------------------------------------------

Collider::Collider() { wantsTransformEvents_ = true; }
Collider::~Collider() = default;
void Collider::OnAttached() { WorldOf(*this).AttachCollider(*this); }
void Collider::OnShownChanged(bool shown) { WorldOf(*this).ColliderShown(*this, shown); }
void Collider::OnTransformChanged(const TransformChange& change) {
    // Most moves carry the collider along with its body: nothing to redo, nothing to look up.
    const auto* rec = static_cast<const ColliderRec*>(backend);
    if (!rec || rec->dirty || !rec->owner || ShiftedWithItsBody(*rec, change)) return;
    WorldOf(*this).ColliderMoved(*this);
}
void Collider::OnDetached() { WorldOf(*this).DetachCollider(*this); }

}  // namespace br
