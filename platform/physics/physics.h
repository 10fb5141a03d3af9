// platform/physics/: rigid bodies, colliders on layers, contacts and queries, over Box2D.
// Uses common/ and core/ (bodies are components; contacts go to the scripts). Box2D's types
// stay in physics_backend.h, which only this folder includes.
//
// 2D physics: rigid bodies, colliders on named layers, contacts and the circle-overlap
// query. Box2D does the work behind these types; none of its types appear here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace br {

class Scene;
class SceneObject;
struct PhysicsSettings;

// A rigid body's public fields, side by side, so that the world can tell at one glance
// each step that a script changed none of them.
struct RigidBodyValues {
    int bodyType = 0;  // a RigidBody::Kind
    float mass = 1;    // kg; the colliders' density follows from it
    float gravityScale = 1;
    bool fixedRotation = false;
    float linearDamping = 0;
    bool bullet = false;  // continuous collision for fast shots
};

class RigidBody : public Component, public RigidBodyValues {
    BR_COMPONENT(RigidBody)
    enum Kind { Dynamic = 0, Kinematic = 1, Static = 2 };

    RigidBody();
    ~RigidBody() override;
    // While the object is hidden its body is out of the world; the motion below is kept
    // (and may still be read and set), and the body moves on with it once shown again.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    void AddImpulse(Vec2 impulse);  // changes the velocity by impulse / mass
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void SetKinematic(bool kinematic);  // switch at any time
    bool IsKinematic() const { return bodyType == Kinematic; }

    void OnAttached() override;
    void OnShownChanged(bool shown) override;
    void OnTransformChanged(const TransformChange& change) override;
    void OnDetached() override;

    void* backend = nullptr;  // the physics world's own body record
};

// The public fields that every collider has, side by side like a rigid body's.
struct ColliderValues {
    Vec2 offset{};
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0;
};

class Collider : public Component, public ColliderValues {
    BR_COMPONENT(Collider)

    Collider();
    ~Collider() override;
    void OnAttached() override;
    void OnShownChanged(bool shown) override;
    void OnTransformChanged(const TransformChange& change) override;
    void OnDetached() override;

    void* backend = nullptr;
};

class BoxCollider : public Collider {
    BR_COMPONENT(BoxCollider)
    Vec2 size{1, 1};
};

class CircleCollider : public Collider {
    BR_COMPONENT(CircleCollider)
    float radius = 0.5f;
};

class PolygonCollider : public Collider {
    BR_COMPONENT(PolygonCollider)
    std::vector<Vec2> points;  // convex, in the object's own space
};

// A chain of edges (ground lines), in the object's own space.
class EdgeCollider : public Collider {
    BR_COMPONENT(EdgeCollider)
    std::vector<Vec2> points;
};

// For the debug overlay: one shape of the world, in world space.
struct DebugShape {
    enum Kind { Circle, Polygon, Chain } kind;
    std::vector<Vec2> points;  // polygon and chain corners; circle: the centre
    float radius = 0;
    bool trigger = false;
    bool dynamic = false;
};

class PhysicsWorld {
public:
    PhysicsWorld(Scene& scene, const PhysicsSettings& settings);
    ~PhysicsWorld();

    // One step of dt seconds: the world moves, the objects of awake bodies follow their
    // bodies, and the contacts that began are queued.
    void Step(float dt);
    // Delivers the queued contacts to the scripts of both objects, each with the other
    // object. An object hidden by an earlier delivery hears of no more contacts, though
    // the other side of each still hears of it; a contact with an object destroyed by an
    // earlier delivery reaches neither side. Scripts still waiting for activation are
    // activated first.
    void DeliverContacts();
    // Sees each contact just before it is delivered, with the objects of its two colliders
    // and whether it is a trigger contact, for a tool that watches play (the automatic
    // player's tally of how each life ends). It looks and changes nothing.
    using ContactWatch = std::function<void(const SceneObject& a, const SceneObject& b, bool trigger)>;
    void WatchContacts(ContactWatch watch) { watch_ = std::move(watch); }

    // Is any shown collider (solid or trigger) on the mask's layers inside the circle?
    bool OverlapCircle(Vec2 center, float radius, LayerMask mask) const;

    // Every shape of the world, in world space, for the debug overlay.
    void ForEachShape(const std::function<void(const DebugShape&)>& f) const;
    // Bodies taking part in the world (those of hidden objects do not).
    size_t BodyCount() const;
    // Steps run so far, and the seconds spent inside Box2D's own step (as Box2D measures
    // it), so that benchmarks can tell the engine's share from Box2D's.
    uint64_t StepsRun() const;
    double Box2DStepSeconds() const;

    // For drawing between two steps: every moving body's object with where it is drawn at
    // blend (0: as the step before the last left it, 1: as the last step left it), given
    // as a shift of its position and a turn about pivot (degrees counter-clockwise). Bodies
    // that stand still, that have stepped only once since they entered the world, or that
    // a script moved after the last step are left out: they are drawn where they are.
    struct StepBlend {
        const SceneObject* object;
        Vec2 shift;
        float turnDegrees;
        Vec2 pivot;
    };
    void ForEachStepBlend(float blend, const std::function<void(const StepBlend&)>& f) const;

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    ContactWatch watch_;
};

}  // namespace br
