// Placeholder physics until the Box2D world lands: bodies keep a velocity, nothing moves.
#include "platform/physics.h"

#include "platform/scene.h"

namespace br {

// Describes the rigid body and collider fields to the type registry and gives the physics classes
// bodies that simulate nothing. Field values live on the components themselves, and no state
// passes between them and the world. Motion setters drop their arguments, motion getters return
// zero, and the component hooks, stepping and contact delivery do nothing.
struct PhysicsWorld::Impl {};

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Enum("bodyType", &RigidBody::bodyType, {"dynamic", "kinematic", "static"});
    t.Field("mass", &RigidBody::mass).Field("gravityScale", &RigidBody::gravityScale);
    t.Field("fixedRotation", &RigidBody::fixedRotation).Field("linearDamping", &RigidBody::linearDamping);
    t.Field("bullet", &RigidBody::bullet);
}
BR_REGISTER(RigidBody);
namespace {
// Templated on the builder because a derived collider's Describe gets its own TypeBuilder type and
// cannot pass it to Collider::Describe. Each one calls this first to add the shared fields, then
// its own.
template <class C>
void ColliderFields(TypeBuilder<C>& t) {
    t.Field("offset", &Collider::offset).Field("isTrigger", &Collider::isTrigger);
    t.Field("friction", &Collider::friction).Field("bounciness", &Collider::bounciness);
}
}  // namespace
void Collider::Describe(TypeBuilder<Collider>& t) { ColliderFields(t); }
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    ColliderFields(t);
    t.Field("size", &BoxCollider::size);
}
BR_REGISTER(BoxCollider);
void CircleCollider::Describe(TypeBuilder<CircleCollider>& t) { ColliderFields(t); t.Field("radius", &CircleCollider::radius); }
BR_REGISTER(CircleCollider);
void PolygonCollider::Describe(TypeBuilder<PolygonCollider>& t) { ColliderFields(t); t.Field("points", &PolygonCollider::points); }
BR_REGISTER(PolygonCollider);
void EdgeCollider::Describe(TypeBuilder<EdgeCollider>& t) { ColliderFields(t); t.Field("points", &EdgeCollider::points); }
BR_REGISTER(EdgeCollider);

RigidBody::~RigidBody() = default;
Vec2 RigidBody::Velocity() const { return {}; }
void RigidBody::SetVelocity(Vec2) {}
void RigidBody::AddImpulse(Vec2) {}
float RigidBody::AngularVelocity() const { return 0; }
void RigidBody::SetAngularVelocity(float) {}
// Overwrites whatever type was set, so false on a static body (2) makes it dynamic (0), not static
// again.
void RigidBody::SetKinematic(bool k) { bodyType = k ? Kinematic : Dynamic; }
void RigidBody::OnAttached() {}
void RigidBody::OnShownChanged(bool) {}
void RigidBody::OnTransformChanged() {}
void RigidBody::OnDetached() {}

Collider::~Collider() = default;
void Collider::OnAttached() {}
void Collider::OnShownChanged(bool) {}
void Collider::OnTransformChanged() {}
void Collider::OnDetached() {}

PhysicsWorld::PhysicsWorld(Scene&, const PhysicsSettings&) : impl_(std::make_unique<Impl>()) {}
// Defaulted here, below Impl's definition, because unique_ptr needs the complete type to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}
void PhysicsWorld::DeliverContacts() {}
// Reports no overlap for every circle and mask, so a caller probing for ground finds none.
bool PhysicsWorld::OverlapCircle(Vec2, float, LayerMask) const { return false; }
// The callback is never invoked, which agrees with a BodyCount of 0.
void PhysicsWorld::ForEachShape(const std::function<void(const DebugShape&)>&) const {}
size_t PhysicsWorld::BodyCount() const { return 0; }

}  // namespace br
