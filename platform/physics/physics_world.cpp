// The physics world: Box2D bodies and fixtures kept in step with the scene objects that
// carry rigid bodies and colliders, the contact queue, and the world's queries.
#include <box2d/b2_distance.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_limits.h"

namespace br {

using namespace physics_limits;

namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

b2BodyType ToB2(int kind) {
    switch (kind) {
        case RigidBody::Kinematic:
            return b2_kinematicBody;
        case RigidBody::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

ColliderRec* RecOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

Quat Normalized(Quat q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n == 0) return Quat::Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The bits of a component's common fields against those kept at the last look. Equal bits
// are equal values, but for a value that is not a number, which the callers test apart.
bool SameBits(const RigidBodyValues& now, const RigidBodyValues& seen) {
    return std::memcmp(&now, &seen, sizeof now) == 0;
}
bool SameBits(const ColliderValues& now, const ColliderValues& seen) {
    return std::memcmp(&now, &seen, sizeof now) == 0;
}
void Keep(RigidBodyValues& seen, const RigidBodyValues& now) { std::memcpy(&seen, &now, sizeof now); }
void Keep(ColliderValues& seen, const ColliderValues& now) { std::memcpy(&seen, &now, sizeof now); }

// Whether the collider's shape (its offset aside) is the one its fixtures were built from.
bool SameShape(const Collider& c, const ColliderSettings& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return static_cast<const BoxCollider&>(c).size == s.size;
        case ShapeKind::Circle:
            return static_cast<const CircleCollider&>(c).radius == s.size.x;
        case ShapeKind::Polygon:
            return static_cast<const PolygonCollider&>(c).points == s.rec->BuiltPoints();
        case ShapeKind::Edge:
            return static_cast<const EdgeCollider&>(c).points == s.rec->BuiltPoints();
        case ShapeKind::None:
            break;
    }
    return true;
}

template <class S>
void SwapSlots(std::vector<S>& list, size_t i, size_t j) {
    if (i == j) return;
    std::swap(list[i], list[j]);
    list[i].rec->slot = static_cast<uint32_t>(i);
    list[j].rec->slot = static_cast<uint32_t>(j);
}

// Puts a record's settings into their array (at the end), or replaces them there.
template <class S, class R>
void Enlist(std::vector<S>& list, R& rec, const S& entry) {
    if (rec.slot != kUnlisted) {
        list[rec.slot] = entry;
        return;
    }
    rec.slot = static_cast<uint32_t>(list.size());
    list.push_back(entry);
}

// Takes a record's settings out of their array; the last one takes its place.
template <class S, class R>
void Unlist(std::vector<S>& list, R& rec) {
    if (rec.slot == kUnlisted) return;
    SwapSlots(list, rec.slot, list.size() - 1);
    list.pop_back();
    rec.slot = kUnlisted;
}
}  // namespace

bool LayerFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const ColliderRec* a = RecOf(fa);
    const ColliderRec* b = RecOf(fb);
    if (!a || !b) return true;
    if (fa->IsSensor() && fb->IsSensor() &&
        ((a->triggerMask & b->category) == 0 || (b->triggerMask & a->category) == 0))
        return false;
    if ((fa->IsSensor() && (a->triggerReach & b->category) == 0) ||
        (fb->IsSensor() && (b->triggerReach & a->category) == 0))
        return false;
    return (a->mask & b->category) != 0 && (b->mask & a->category) != 0;
}

// --- contact queue ------------------------------------------------------------------

void ContactQueue::BeginContact(b2Contact* contact) {
    // The world is locked here: only bookkeeping, the scripts hear of it after the step.
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    if (!a || !b) return;
    const PairKey key(a, b);
    if (++world_.touching[key] > 1) return;  // another fixture of the same pair already touches
    if (auto g = world_.grace.find(key); g != world_.grace.end()) {
        world_.grace.erase(g);  // still touching after a rebuild: no new contact
        return;
    }
    ContactEvent ev;
    ev.colliderA = &a->collider->Object();
    ev.bodyA = a->owner->object;
    ev.colliderB = &b->collider->Object();
    ev.bodyB = b->owner->object;
    ev.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    world_.queued.push_back(std::move(ev));
}

void ContactQueue::EndContact(b2Contact* contact) {
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    if (!a || !b || a->suspended || b->suspended) return;  // a rebuild carries the pair over
    auto it = world_.touching.find(PairKey(a, b));
    if (it != world_.touching.end() && --it->second <= 0) world_.touching.erase(it);
}

// --- the world ----------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Scene& s, const PhysicsSettings& config)
    : scene(s), settings(config), world(b2Vec2(config.gravity.x, config.gravity.y)), listener(*this) {
    world.SetContactListener(&listener);
    world.SetContactFilter(&filter);
    // Bodies at rest sleep. Box2D checks a static or kinematic collider only against awake
    // bodies, so a collider that appears or is moved by a script (a blast, a flame, a saw)
    // wakes whatever it lands on: a hero or tank standing still is still caught by it.
    world.SetAllowSleeping(true);
}

PhysicsWorld::Impl::~Impl() {
    // The scene has detached everything by now; whatever is left goes with the world.
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
    for (ColliderSettings& c : colliders) {
        if (c.rec->ownsBody) delete c.rec->owner;
        delete c.rec;
    }
    for (BodySettings& b : bodies) delete b.rec;
}

void PhysicsWorld::Impl::SetLayer(ColliderRec& rec, int layer) {
    if (rec.slot != kUnlisted) colliders[rec.slot].layer = layer;
    const int l = layer >= 0 && layer < 32 ? layer : 0;
    rec.category = 1u << l;
    // The layer's row of a table; a layer past the table's end meets everything.
    auto row = [l](const std::vector<uint32_t>& table) {
        return static_cast<size_t>(l) < table.size() ? table[static_cast<size_t>(l)] : 0xFFFFFFFFu;
    };
    rec.mask = row(settings.collide);
    rec.triggerMask = row(settings.triggersMeet);
    rec.triggerReach = row(settings.triggerReaches);
    if (rec.listedLayer >= 0 && rec.listedLayer != l) {
        ListShown(rec, false);
        ListShown(rec, true);
    }
}

void PhysicsWorld::Impl::ListShown(ColliderRec& rec, bool shown) {
    if ((rec.listedLayer >= 0) == shown) return;
    LayerChanged(rec.listedLayer);
    if (shown) {
        rec.listedLayer = static_cast<int8_t>(std::countr_zero(rec.category));
        auto& list = shownByLayer[static_cast<size_t>(rec.listedLayer)];
        rec.layerSlot = static_cast<uint32_t>(list.size());
        list.push_back(&rec);
        LayerChanged(rec.listedLayer);
    } else {
        auto& list = shownByLayer[static_cast<size_t>(rec.listedLayer)];
        list[rec.layerSlot] = list.back();
        list[rec.layerSlot]->layerSlot = rec.layerSlot;
        list.pop_back();
        rec.listedLayer = -1;
    }
}

void PhysicsWorld::Impl::Report(const ColliderRec& rec, const std::string& what) {
    const Collider& c = *rec.collider;
    scene.GetEngine().Report(c.Type().name + " on '" + c.Object().Name() + "': " + what);
}

void PhysicsWorld::Impl::MarkDirty(ColliderRec& rec) {
    rec.placeKept = false;
    if (rec.dirty) return;
    rec.dirty = true;
    if (rec.slot != kUnlisted) colliders[rec.slot].built = false;
    dirtyList.push_back(&rec);
}

BodyRec* PhysicsWorld::Impl::NearestBody(const ColliderRec& rec) const {
    for (const SceneObject* o = &rec.collider->Object(); o; o = o->Parent())
        if (const RigidBody* rb = o->Get<RigidBody>(); rb && rb->backend) return static_cast<BodyRec*>(rb->backend);
    return nullptr;
}

// --- rigid bodies -------------------------------------------------------------------

void PhysicsWorld::Impl::AttachBody(RigidBody& rb) {
    SceneObject& o = rb.Object();
    auto* rec = new BodyRec;
    rec->object = &o;
    rec->rigid = &rb;
    rec->frame = FrameOf(o);
    rb.backend = rec;
    if (o.Shown()) EnterWorld(*rec);  // else when the object is shown

    // Colliders already attached below this object may belong to the new body now
    // (a collider listed before its object's rigid body, or a body added later).
    std::function<void(SceneObject&)> visit = [&](SceneObject& n) {
        for (const auto& c : n.Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->backend)
                MarkDirty(*static_cast<ColliderRec*>(col->backend));
        for (const auto& child : n.Children())
            if (child->Alive()) visit(*child);
    };
    visit(o);
}

void PhysicsWorld::Impl::DetachBody(RigidBody& rb) {
    auto* rec = static_cast<BodyRec*>(rb.backend);
    if (!rec) return;
    LeaveWorld(*rec);
    // Its colliders find another owner at the next flush (or leave with their objects).
    for (ColliderRec* c : rec->colliders) {
        c->owner = nullptr;
        MarkDirty(*c);
    }
    rec->colliders.clear();
    delete rec;
    rb.backend = nullptr;
}

void PhysicsWorld::Impl::HoldFields(BodyRec& rec) {
    // Values a script wrote that Box2D would fail on are held to its ranges, told once.
    RigidBody& rb = *rec.rigid;
    auto hold = [&](float& v, float low, float high, float fallback, const char* name) {
        if (v >= low && v <= high) return;
        const float was = v;
        v = std::isfinite(v) ? std::clamp(v, low, high) : fallback;
        if (!rec.fieldsReported)
            scene.GetEngine().Report("RigidBody on '" + rec.object->Name() + "': " + name + " " + std::to_string(was) +
                                     " is out of range; using " + std::to_string(v));
        rec.fieldsReported = true;
    };
    hold(rb.gravityScale, -kMaxGravity, kMaxGravity, 1, "gravityScale");
    hold(rb.linearDamping, 0, kMaxDamping, 0, "linearDamping");
}

void PhysicsWorld::Impl::HoldFields(ColliderRec& rec) {
    Collider& c = *rec.collider;
    auto hold = [&](float& v, const char* name) {
        if (v >= 0 && v <= kMaxFriction) return;
        const float was = v;
        v = std::isfinite(v) ? std::clamp(v, 0.0f, kMaxFriction) : 0;
        if (!rec.fieldsReported)
            Report(rec, std::string(name) + " " + std::to_string(was) + " is out of range; using " + std::to_string(v));
        rec.fieldsReported = true;
    };
    hold(c.friction, "friction");
    hold(c.bounciness, "bounciness");
}

void PhysicsWorld::Impl::EnterWorld(BodyRec& rec) {
    AllLayersChanged();
    if (rec.body) return;
    HoldFields(rec);
    const RigidBody& rb = *rec.rigid;
    rec.frame = FrameOf(*rec.object, rec.pose.Get());  // the object may have moved while out of the world
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = rec.frame.position;
    def.angle = rec.frame.angle;
    if (def.type != b2_staticBody) {
        def.linearVelocity = rec.velocity;
        def.angularVelocity = rec.angularVelocity;
    }
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDamping;
    def.fixedRotation = rb.fixedRotation;
    def.bullet = rb.bullet;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    rec.body = world.CreateBody(&def);
    // Built from the rigid body's fields as they are now, whatever changed meanwhile.
    Enlist(bodies, rec,
           BodySettings{&rec, rec.body, &rb, rb.bodyType, rb.mass, rb.gravityScale, rb.linearDamping, rb.fixedRotation,
                        rb.bullet});
    Keep(bodies[rec.slot].seen, rb);
    ApplyMass(rec);
    // Its colliders get their fixtures back at the next flush.
    for (ColliderRec* c : rec.colliders) MarkDirty(*c);
}

void PhysicsWorld::Impl::LeaveWorld(BodyRec& rec) {
    if (!rec.body) return;
    AllLayersChanged();
    // The fixtures go with the body; their contacts end on the way out. What is kept only
    // for a body in the world is let go: hidden objects may stay in the scene for good.
    for (ColliderRec* c : rec.colliders) {
        std::vector<b2Fixture*>().swap(c->fixtures);
        c->pose.Drop();
        if (c->slot != kUnlisted) colliders[c->slot].built = false;
    }
    rec.pose.Drop();
    rec.velocity = rec.body->GetLinearVelocity();
    rec.angularVelocity = rec.body->GetAngularVelocity();
    world.DestroyBody(rec.body);
    rec.body = nullptr;
    Unlist(bodies, rec);
}

void PhysicsWorld::Impl::BodyShown(RigidBody& rb, bool shown) {
    auto* rec = static_cast<BodyRec*>(rb.backend);
    if (!rec) return;
    if (shown)
        EnterWorld(*rec);
    else
        LeaveWorld(*rec);
}

void PhysicsWorld::Impl::BodyMoved(RigidBody& rb) {
    auto* rec = static_cast<BodyRec*>(rb.backend);
    if (!rec || !rec->body) return;  // out of the world: placed when it comes back
    // A script moved the object: the body goes there at once.
    const BodyFrame f = FrameOf(*rec->object, rec->pose.Get());
    rec->frame = f;
    if (rec->slot != kUnlisted) bodies[rec->slot].moved = true;
    b2Body* b = rec->body;
    if (!(b->GetPosition() == f.position) || b->GetAngle() != f.angle) {
        b->SetTransform(f.position, f.angle);
        for (const ColliderRec* c : rec->colliders) LayerChanged(c->listedLayer);
        if (b->GetType() != b2_staticBody)
            b->SetAwake(true);
        else
            for (const ColliderRec* c : rec->colliders) WakeAround(*c);
    }
}

void PhysicsWorld::Impl::SetType(BodyRec& rec, int type) {
    if (rec.rigid) {
        rec.rigid->bodyType = type;
        if (rec.slot != kUnlisted) bodies[rec.slot].type = type;
    }
    if (!rec.body) {
        // Out of the world: the body comes back with the new type, and a static one still.
        if (ToB2(type) == b2_staticBody) {
            rec.velocity.SetZero();
            rec.angularVelocity = 0;
        }
        return;
    }
    if (rec.body->GetType() == ToB2(type)) return;
    AllLayersChanged();
    // Box2D drops the body's contacts on a switch; pairs that still touch are no new contact.
    for (ColliderRec* c : rec.colliders) Suspend(*c);
    rec.body->SetType(ToB2(type));
    for (ColliderRec* c : rec.colliders) c->suspended = false;
    ApplyMass(rec);
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& rec) {
    b2Body* b = rec.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    float m = rec.rigid ? rec.rigid->mass : 1;
    if (!(m >= kMinMass && m <= kMaxMass)) {
        // Scene data is checked when read; this is a script's value. Box2D divides by it.
        const float held = !(m > 0) ? 1 : std::clamp(m, kMinMass, kMaxMass);
        if (!rec.massReported && rec.rigid)
            scene.GetEngine().Report("RigidBody on '" + rec.object->Name() +
                                     "': mass must be from 1e-06 to 1e+09 kg; using " +
                                     (held == 1 ? std::string("1") : std::to_string(held)));
        rec.massReported = true;
        m = held;
    }
    // The mass is the rigid body's, whatever the collider sizes; the shapes only place the
    // centre and spread the inertia.
    b->ResetMassData();
    float shapeMass = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData fm;
        f->GetMassData(&fm);
        shapeMass += fm.mass;
    }
    b2MassData md;
    b->GetMassData(&md);
    if (shapeMass > 0) {
        md.I *= m / shapeMass;
    } else {
        md.center.SetZero();
        md.I = 0.125f * m;  // a disc of radius 0.5
    }
    md.mass = m;
    b->SetMassData(&md);
}

// --- colliders ----------------------------------------------------------------------

void PhysicsWorld::Impl::AttachCollider(Collider& c) {
    auto* rec = new ColliderRec;
    rec->collider = &c;
    if (dynamic_cast<BoxCollider*>(&c))
        rec->kind = ShapeKind::Box;
    else if (dynamic_cast<CircleCollider*>(&c))
        rec->kind = ShapeKind::Circle;
    else if (dynamic_cast<PolygonCollider*>(&c))
        rec->kind = ShapeKind::Polygon;
    else if (dynamic_cast<EdgeCollider*>(&c))
        rec->kind = ShapeKind::Edge;
    c.backend = rec;
    if (c.Object().Shown())
        Enlist(colliders, *rec, ColliderSettings{rec, &c, &c.Object(), rec->kind, false, false, 0, 0, 0, {}, {}});
    ListShown(*rec, c.Object().Shown());
    MarkDirty(*rec);
}

void PhysicsWorld::Impl::DetachCollider(Collider& c) {
    auto* rec = static_cast<ColliderRec*>(c.backend);
    if (!rec) return;
    ReleaseFixtures(*rec, false);
    if (rec->owner) {
        if (rec->ownsBody) {
            DestroyBodyRec(rec->owner);
        } else {
            std::erase(rec->owner->colliders, rec);
            ApplyMass(*rec->owner);
        }
        rec->owner = nullptr;
    }
    if (rec->dirty) std::erase(dirtyList, rec);
    ForgetPairs(*rec);
    ListShown(*rec, false);
    Unlist(colliders, *rec);
    delete rec;
    c.backend = nullptr;
}

void PhysicsWorld::Impl::ColliderShown(Collider& c, bool shown) {
    auto* rec = static_cast<ColliderRec*>(c.backend);
    if (!rec) return;
    if (shown)
        Enlist(colliders, *rec, ColliderSettings{rec, &c, &c.Object(), rec->kind, false, false, 0, 0, 0, {}, {}});
    else
        Unlist(colliders, *rec);
    ListShown(*rec, shown);
    if (shown) {
        MarkDirty(*rec);  // built at the next flush
        return;
    }
    // Hidden: out of the world at once, contacts ended. Meeting again once shown is a new
    // contact, even soon after a rebuild.
    ReleaseFixtures(*rec, false);
    std::vector<b2Fixture*>().swap(rec->fixtures);
    rec->pose.Drop();
    ForgetPairs(*rec);
    if (rec->owner) {
        if (rec->ownsBody) {
            DestroyBodyRec(rec->owner);  // a new one is made where the object is when shown
            rec->owner = nullptr;
            rec->ownsBody = false;
        } else {
            ApplyMass(*rec->owner);
        }
    }
}

void PhysicsWorld::Impl::ColliderMoved(Collider& c) {
    // The collider's own hook lets through only a collider with an owner, not waiting to be
    // rebuilt, that its body did not simply carry along.
    auto* rec = static_cast<ColliderRec*>(c.backend);
    const SceneObject& o = c.Object();
    if (rec->ownsBody) {
        const BodyFrame f = FrameOf(o, rec->owner->pose.Get());
        rec->owner->frame = f;
        rec->owner->body->SetTransform(f.position, f.angle);
        LayerChanged(rec->listedLayer);
        WakeAround(*rec);
    }
    if (rec->fixtures.empty() || rec->slot == kUnlisted) return;
    // Under a body, the collider's place in the body changes only when its own object
    // moves under the body, or when a turn or scale mirrors or resizes it.
    BodyRec& owner = *rec->owner;
    const Affine2 rel =
        RelMap(FrameOf(*owner.object, owner.pose.Get()), owner.pose.Get().turn, ObjectMap(o, rec->pose.Get()));
    if (rel.Near(colliders[rec->slot].rel, 1e-4f))
        rec->placeKept = PlaceLookable(*owner.object);
    else
        MarkDirty(*rec);
}

// Whether a look at a collider's place in the body of this object counts for wherever the
// object is shifted later: a root object within the reach of bodies (held nowhere else).
bool PhysicsWorld::Impl::PlaceLookable(const SceneObject& bodyObject) {
    const Vec3 p = bodyObject.LocalPosition();
    return bodyObject.Parent() == nullptr && InReach(p.x) && InReach(p.y);
}

void PhysicsWorld::Impl::Suspend(ColliderRec& rec) {
    rec.suspended = true;
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->first.Has(&rec)) {
            // Box2D finds a switched body's contacts at the end of the next step and
            // reports them in the one after, so the grace covers two steps.
            grace[it->first] = stepsDone + 2;
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::Impl::ForgetPairs(const ColliderRec& rec) {
    // Its touching pairs ended with its fixtures; only a grace may be left.
    if (!grace.empty()) std::erase_if(grace, [&](const auto& e) { return e.first.Has(&rec); });
}

void PhysicsWorld::Impl::ReleaseFixtures(ColliderRec& rec, bool carryContacts) {
    if (rec.fixtures.empty()) return;
    LayerChanged(rec.listedLayer);
    if (carryContacts) Suspend(rec);
    for (b2Fixture* f : rec.fixtures) rec.owner->body->DestroyFixture(f);
    rec.fixtures.clear();
    if (rec.slot != kUnlisted) colliders[rec.slot].built = false;
    rec.suspended = false;
}

BodyRec* PhysicsWorld::Impl::MakeOwnBody(ColliderRec& rec) {
    SceneObject& o = rec.collider->Object();
    auto* b = new BodyRec;
    b->object = &o;
    b->frame = FrameOf(o, b->pose.Get());
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = b->frame.position;
    def.angle = b->frame.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->body = world.CreateBody(&def);
    b->colliders.push_back(&rec);
    rec.owner = b;
    rec.ownsBody = true;
    return b;
}

void PhysicsWorld::Impl::DestroyBodyRec(BodyRec* rec) {
    AllLayersChanged();
    world.DestroyBody(rec->body);
    delete rec;
}

void PhysicsWorld::Impl::BuildFixtures(ColliderRec& rec) {
    HoldFields(rec);
    const Collider& c = *rec.collider;
    const SceneObject& o = c.Object();
    SetLayer(rec, o.Layer());
    if (rec.slot == kUnlisted)
        Enlist(colliders, rec, ColliderSettings{&rec, &c, &o, rec.kind, false, false, 0, 0, 0, {}, {}});
    ColliderSettings& applied = colliders[rec.slot];
    applied.built = true;
    Keep(applied.seen, c);
    applied.isTrigger = c.isTrigger;
    applied.friction = c.friction;
    applied.bounciness = c.bounciness;
    applied.offset = c.offset;
    switch (rec.kind) {
        case ShapeKind::Box:
            applied.size = static_cast<const BoxCollider&>(c).size;
            break;
        case ShapeKind::Circle:
            applied.size = {static_cast<const CircleCollider&>(c).radius, 0};
            break;
        case ShapeKind::Polygon:
            rec.points = std::make_unique<std::vector<Vec2>>(static_cast<const PolygonCollider&>(c).points);
            break;
        case ShapeKind::Edge:
            rec.points = std::make_unique<std::vector<Vec2>>(static_cast<const EdgeCollider&>(c).points);
            break;
        case ShapeKind::None:
            break;
    }
    applied.numbers = applied.offset == applied.offset && applied.size == applied.size;
    BodyRec& owner = *rec.owner;
    const BodyFrame ownerFrame = FrameOf(*owner.object, owner.pose.Get());
    rec.builtNearOrigin =
        std::fabs(ownerFrame.position.x) < kRigidShiftReach && std::fabs(ownerFrame.position.y) < kRigidShiftReach;
    const Affine2 rel = RelMap(ownerFrame, owner.pose.Get().turn, ObjectMap(o, rec.pose.Get()));
    applied.rel = rel;
    rec.placeKept = rel.Near(rel, 1e-4f) && PlaceLookable(*owner.object);  // near itself: no NaN in it
    b2FixtureDef def;
    def.density = 1;  // only spreads the mass; the rigid body gives the total
    def.friction = c.friction;
    def.restitution = c.bounciness;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    const std::string problem = BuildShapes(c, rec.kind, rel, [&](const b2Shape& s) {
        def.shape = &s;
        rec.fixtures.push_back(rec.owner->body->CreateFixture(&def));
    });
    LayerChanged(rec.listedLayer);
    if (!problem.empty() && !rec.reported) {
        rec.reported = true;
        Report(rec, problem + "; it takes no part in physics");
    }
    WakeAround(rec);
}

void PhysicsWorld::Impl::WakeAround(const ColliderRec& rec) {
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
            return true;
        }
    } waker;
    for (const b2Fixture* f : rec.fixtures) {
        if (!f->GetBody()->IsEnabled()) continue;  // no proxies in the broad phase
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
    }
}

void PhysicsWorld::Impl::Flush() {
    if (dirtyList.empty()) return;
    AllLayersChanged();
    std::vector<ColliderRec*> work;
    work.swap(dirtyList);
    std::vector<BodyRec*> touched;
    for (ColliderRec* rec : work) {
        rec->dirty = false;
        const bool shown = rec->collider->Object().Shown();
        BodyRec* want = NearestBody(*rec);
        BodyRec* have = rec->owner && !rec->ownsBody ? rec->owner : nullptr;
        const bool rehome = !rec->owner || want != have;
        ReleaseFixtures(*rec, true);
        // Keep the pairs' grace through the rebuild below.
        rec->suspended = true;
        if (rehome && rec->owner) {
            if (rec->ownsBody)
                DestroyBodyRec(rec->owner);
            else {
                std::erase(rec->owner->colliders, rec);
                touched.push_back(rec->owner);
            }
            rec->owner = nullptr;
            rec->ownsBody = false;
        }
        if (!rec->owner) {
            if (want) {
                rec->owner = want;
                want->colliders.push_back(rec);
            } else if (shown) {
                MakeOwnBody(*rec);  // a hidden collider has none until it is shown
            }
        }
        if (rec->ownsBody) {
            // The object may have moved while its collider waited here.
            const BodyFrame f = FrameOf(*rec->owner->object, rec->owner->pose.Get());
            rec->owner->frame = f;
            rec->owner->body->SetTransform(f.position, f.angle);
        }
        // Under a body out of the world, the fixtures wait for the body to come back.
        if (shown && rec->owner && rec->owner->body) BuildFixtures(*rec);
        rec->suspended = false;
        if (rec->owner && !rec->ownsBody) touched.push_back(rec->owner);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (BodyRec* b : touched) ApplyMass(*b);
}

void PhysicsWorld::Impl::SyncSettings() {
    // Scripts may set the components' public fields directly; apply what changed.
    // Only what is in the world: hidden objects are brought up to date when shown.
    // Most steps nothing changed: the fields' bits are tested all at once, one branch for
    // each record. Equal bits are equal values unless a value is not a number, which the
    // field by field tests below then see (a script's NaN mass is held at every step).
    for (size_t i = 0, n = bodies.size(); i < n; ++i) {
        BodySettings& s = bodies[i];
        const RigidBody& rb = *s.rigid;
        if (SameBits(rb, s.seen) && s.mass == s.mass) continue;
        if (rb.gravityScale != s.gravityScale || rb.linearDamping != s.linearDamping) HoldFields(*s.rec);
        if (rb.bodyType != s.type) SetType(*s.rec, rb.bodyType);
        if (rb.gravityScale != s.gravityScale) s.body->SetGravityScale(s.gravityScale = rb.gravityScale);
        if (rb.linearDamping != s.linearDamping) s.body->SetLinearDamping(s.linearDamping = rb.linearDamping);
        if (rb.bullet != s.bullet) s.body->SetBullet(s.bullet = rb.bullet);
        if (rb.fixedRotation != s.fixedRotation || rb.mass != s.mass) {
            s.fixedRotation = rb.fixedRotation;
            s.mass = rb.mass;
            s.body->SetFixedRotation(rb.fixedRotation);
            ApplyMass(*s.rec);
        }
        Keep(s.seen, rb);
    }
    for (size_t i = 0, n = colliders.size(); i < n; ++i) {
        ColliderSettings& s = colliders[i];
        if (!s.built) continue;  // built afresh at the next flush
        const Collider& c = *s.collider;
        const int layer = s.object->Layer();
        // Friction and bounciness are held to numbers; the offset and size were numbers when built.
        if (layer == s.layer && s.numbers && SameBits(c, s.seen) && SameShape(c, s)) continue;
        ColliderRec& rec = *s.rec;
        if (layer != s.layer) {
            SetLayer(rec, layer);
            for (b2Fixture* f : rec.fixtures) f->Refilter();
        }
        if (c.isTrigger != s.isTrigger) {
            s.isTrigger = c.isTrigger;
            // Refiltered too: two triggers that may not meet may once one of them is solid.
            for (b2Fixture* f : rec.fixtures) {
                f->SetSensor(c.isTrigger);
                f->Refilter();
            }
        }
        if (c.friction != s.friction || c.bounciness != s.bounciness) {
            HoldFields(rec);
            s.friction = c.friction;
            s.bounciness = c.bounciness;
            for (b2Fixture* f : rec.fixtures) {
                f->SetFriction(c.friction);
                f->SetRestitution(c.bounciness);
            }
        }
        if (!(c.offset == s.offset) || !SameShape(c, s)) MarkDirty(rec);
        Keep(s.seen, c);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Objects of awake bodies follow their bodies. The object keeps what the 2D pose does
    // not hold (its depth, its mirroring, any tilt): a turn of the body turns it about z.
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i + 8 < bodies.size()) __builtin_prefetch(bodies[i + 8].body);
        const b2Body* b = bodies[i].body;
        if (!b->IsAwake() || b->GetType() == b2_staticBody) continue;
        BodyRec* rec = bodies[i].rec;
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        if (p == rec->frame.position && a == rec->frame.angle) continue;
        SceneObject& o = *rec->object;
        const float z = o.Parent() ? o.Position().z : o.LocalPosition().z;
        Quat rot = o.Rotation();
        if (a != rec->frame.angle) {
            rot = Normalized(Quat::AxisAngle({0, 0, 1}, (a - rec->frame.angle) * kRadToDeg) * rot);
            for (ColliderRec* c : rec->colliders) c->placeKept = false;  // turned: looked at afresh
        }
        rec->frame.position = p;
        rec->frame.angle = a;
        o.SetWorldPoseFromPhysics({p.x, p.y, z}, rot);
    }
}

void PhysicsWorld::Impl::KeepStepPoses() {
    // Runs after WriteBack, so a body's frame is where this step left it.
    // A body asleep at rest that no script has moved since keeps its record as it is, so
    // the piles that sleep cost one look each.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodySettings& s = bodies[i];
        const b2Body* b = s.body;
        if (s.resting && !s.moved && !b->IsAwake()) continue;
        if (b->GetType() == b2_staticBody) continue;
        s.moved = false;
        const BodyFrame& now = s.rec->frame;
        const bool lastStepKept = s.stepToAt + 1 == stepsDone || s.resting;
        // A body that stands where the last step left it (most of them sleep) keeps its
        // record: drawing blends nothing for it either way.
        if (lastStepKept && now.position == s.stepTo.position && now.angle == s.stepTo.angle &&
            now.mirrored == s.stepTo.mirrored) {
            s.resting = true;
            continue;
        }
        s.resting = false;
        s.stepFrom = lastStepKept ? s.stepTo : now;
        s.stepTo = now;
        s.stepToAt = stepsDone;
    }
}

}  // namespace br

// --- the public face ----------------------------------------------------------------

namespace br {

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(scene, settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.SyncSettings();
    w.Flush();
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.StepMovedLayers();
    ++w.stepsDone;
    w.box2dMilliseconds += w.world.GetProfile().step;
    w.WriteBack();
    w.KeepStepPoses();
    if (!w.grace.empty()) std::erase_if(w.grace, [&](const auto& e) { return e.second <= w.stepsDone; });
}

namespace {
// Tells every script on the receiver that a contact with other began, as long as the
// receiver stays shown and alive. The other object was in the scene when the contact's
// delivery began; it is still told of even if it has been hidden or destroyed since (a
// shot that ends itself on a hit still hits), as destroyed objects are freed only at the
// end of the frame.
void Tell(const ObjectRef& receiver, SceneObject& other, bool trigger) {
    SceneObject* r = receiver.Get();
    if (!r || !r->Shown()) return;
    for (size_t i = 0; i < r->Components().size(); ++i) {
        if (!r->Alive() || !r->Shown()) return;
        Script* s = AsScript(r->Components()[i].get());
        if (!s || !s->Created()) continue;
        SceneObject* o = &other;
        if (trigger)
            Scene::SafeCall(*s, "OnTriggerBegin", [s, o] { s->OnTriggerBegin(*o); });
        else
            Scene::SafeCall(*s, "OnCollisionBegin", [s, o] { s->OnCollisionBegin(*o); });
    }
}
}  // namespace

void PhysicsWorld::DeliverContacts() {
    Impl& w = *impl_;
    if (w.queued.empty()) return;
    // Scripts that appeared during the step hear of their contacts already activated.
    w.scene.RunActivations();
    w.delivering.swap(w.queued);
    for (const ContactEvent& ev : w.delivering) {
        // Both sides touched in this step. A side hidden by an earlier delivery hears no
        // more (Tell skips it), but the other side still does: a shot that kills a bot
        // through one contact still ends on the bot's body through the next, whichever of
        // the two comes first. A side destroyed since has left the scene; its contact goes.
        SceneObject* a = ev.colliderA.Get();
        SceneObject* b = ev.colliderB.Get();
        if (!a || !b) continue;
        if (watch_) watch_(*a, *b, ev.trigger);
        // Each side: the collider's object, then its body's object when that is an ancestor.
        Tell(ev.colliderA, *b, ev.trigger);
        if (ev.bodyA.Raw() != ev.colliderA.Raw()) Tell(ev.bodyA, *b, ev.trigger);
        Tell(ev.colliderB, *a, ev.trigger);
        if (ev.bodyB.Raw() != ev.colliderB.Raw()) Tell(ev.bodyB, *a, ev.trigger);
    }
    w.delivering.clear();
}

namespace {
// Does one child of a fixture's shape (an edge of a chain; other shapes have one) come within
// the circle by its true outline (not Box2D's skin)? box: the circle's bounds.
bool ChildInCircle(const b2Fixture* f, int32 child, b2Vec2 c, float r, const b2AABB& box) {
    const b2Shape* shape = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    b2AABB childBox;
    shape->ComputeAABB(&childBox, xf, child);
    if (!b2TestOverlap(childBox, box)) return false;
    b2CircleShape point;
    point.m_radius = 0;
    b2DistanceInput in;
    in.proxyA.Set(&point, 0);
    in.transformA.Set(c, 0);
    in.transformB = xf;
    in.useRadii = false;
    in.proxyB.Set(shape, child);
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    const float reach = r + (shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0);
    return out.distance <= reach;
}

// The same for the whole fixture: any of its children.
bool FixtureInCircle(const b2Fixture* f, b2Vec2 c, float r, const b2AABB& box) {
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        if (ChildInCircle(f, i, c, r, box)) return true;
    return false;
}

// Up to this many colliders on the asked-for layers are scanned one by one; more, and the
// broad phase is asked. Either way the answer is the same: a fixture is only counted when
// its own bounds (inside its broad-phase box) overlap the circle's.
constexpr size_t kScanLimit = 64;
}  // namespace

const PhysicsWorld::Impl::LayerBoxes& PhysicsWorld::Impl::BoxesOf(size_t layer) {
    LayerBoxes& l = layerBoxes[layer];
    if (l.valid) return l;
    l.boxes.clear();
    l.reach.clear();
    l.sorted = true;
    l.stepMoves = false;
    for (const ColliderRec* rec : shownByLayer[layer])
        for (const b2Fixture* f : rec->fixtures) {
            if (f->GetBody()->GetType() != b2_staticBody) l.stepMoves = true;
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& box = f->GetAABB(i);
                l.boxes.push_back({box, f, i});
                if (!std::isfinite(box.upperBound.x - box.lowerBound.x)) l.sorted = false;
            }
        }
    if (l.sorted) {
        std::sort(l.boxes.begin(), l.boxes.end(),
                  [](const ChildBox& a, const ChildBox& b) { return a.box.lowerBound.x < b.box.lowerBound.x; });
        float farthest = -std::numeric_limits<float>::infinity();
        for (const ChildBox& b : l.boxes) l.reach.push_back(farthest = std::max(farthest, b.box.upperBound.x));
    }
    l.valid = true;
    return l;
}

bool PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask) const {
    Impl& w = *impl_;
    w.Flush();
    if (!(radius >= 0) || mask.bits == 0) return false;
    const b2Vec2 c{center.x, center.y};
    b2AABB box;
    box.lowerBound = c - b2Vec2(radius, radius);
    box.upperBound = c + b2Vec2(radius, radius);

    size_t listed = 0;
    for (uint32_t bits = mask.bits; bits != 0 && listed <= kScanLimit; bits &= bits - 1)
        listed += w.shownByLayer[static_cast<size_t>(std::countr_zero(bits))].size();
    if (listed <= kScanLimit) {
        for (uint32_t bits = mask.bits; bits != 0; bits &= bits - 1) {
            const Impl::LayerBoxes& layer = w.BoxesOf(static_cast<size_t>(std::countr_zero(bits)));
            // The boxes before the first that reaches the circle's box all end left of it;
            // the scan ends at the first box that starts right of it.
            auto it = layer.boxes.begin();
            auto end = layer.boxes.end();
            if (layer.sorted) {
                const float left = box.lowerBound.x;
                const auto first =
                    std::partition_point(layer.reach.begin(), layer.reach.end(), [left](float r) { return r < left; });
                it += first - layer.reach.begin();
                end = std::partition_point(
                    it, end, [&box](const Impl::ChildBox& b) { return b.box.lowerBound.x <= box.upperBound.x; });
            }
            for (; it != end; ++it) {
                if (!b2TestOverlap(it->box, box)) continue;
                const b2Fixture* f = it->fixture;
                if (f->GetBody()->IsEnabled() && ChildInCircle(f, it->child, c, radius, box)) return true;
            }
        }
        return false;
    }

    struct Query : b2QueryCallback {
        b2Vec2 c;
        float r;
        uint32_t mask;
        b2AABB box;
        bool found = false;
        bool ReportFixture(b2Fixture* f) override {
            const ColliderRec* rec = RecOf(f);
            if (!rec || !(rec->category & mask)) return true;
            found = FixtureInCircle(f, c, r, box);
            return !found;
        }
    } q;
    q.c = c;
    q.r = radius;
    q.mask = mask.bits;
    q.box = box;
    w.world.QueryAABB(&q, q.box);
    return q.found;
}

void PhysicsWorld::ForEachShape(const std::function<void(const DebugShape&)>& f) const {
    Impl& w = *impl_;
    w.Flush();
    for (size_t k = 0; k < w.colliders.size(); ++k) {
        const ColliderRec* rec = w.colliders[k].rec;
        for (size_t i = 0; i < rec->fixtures.size(); ++i) {
            if (rec->kind == ShapeKind::Edge && i % 2 == 1) continue;  // the same edge, facing the other way
            const b2Fixture* fx = rec->fixtures[i];
            const b2Body* body = fx->GetBody();
            const b2Transform& xf = body->GetTransform();
            DebugShape d{DebugShape::Polygon, {}, 0, fx->IsSensor(), body->GetType() == b2_dynamicBody};
            auto world = [&](b2Vec2 p) {
                const b2Vec2 q = b2Mul(xf, p);
                return Vec2{q.x, q.y};
            };
            switch (fx->GetType()) {
                case b2Shape::e_circle: {
                    const auto* s = static_cast<const b2CircleShape*>(fx->GetShape());
                    d.kind = DebugShape::Circle;
                    d.points.push_back(world(s->m_p));
                    d.radius = s->m_radius;
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* s = static_cast<const b2PolygonShape*>(fx->GetShape());
                    for (int32 v = 0; v < s->m_count; ++v) d.points.push_back(world(s->m_vertices[v]));
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* s = static_cast<const b2ChainShape*>(fx->GetShape());
                    d.kind = DebugShape::Chain;
                    for (int32 v = 0; v < s->m_count; ++v) d.points.push_back(world(s->m_vertices[v]));
                    break;
                }
                default:
                    continue;
            }
            f(d);
        }
    }
}

uint64_t PhysicsWorld::StepsRun() const { return impl_->stepsDone; }
double PhysicsWorld::Box2DStepSeconds() const { return impl_->box2dMilliseconds / 1000.0; }
void PhysicsWorld::ForEachStepBlend(float blend, const std::function<void(const StepBlend&)>& f) const {
    // Farther than this in one step is a jump (a script set the body down elsewhere during
    // the physics tick), not motion to smear across the frames.
    constexpr float kMaxStepTravel = 3;
    const Impl& w = *impl_;
    blend = std::clamp(blend, 0.0f, 1.0f);
    for (size_t i = 0; i < w.bodies.size(); ++i) {
        const b2Body* b = w.bodies[i].body;
        if (b->GetType() == b2_staticBody) continue;
        const BodySettings& settings = w.bodies[i];
        const BodyRec& rec = *settings.rec;
        if (settings.stepToAt != w.stepsDone) continue;
        const BodyFrame& from = settings.stepFrom;
        const BodyFrame& to = settings.stepTo;
        if (!(rec.frame.position == to.position) || rec.frame.angle != to.angle) continue;  // moved since
        const b2Vec2 travel = to.position - from.position;
        if (travel.LengthSquared() > kMaxStepTravel * kMaxStepTravel) continue;
        float turn = from.mirrored == to.mirrored ? from.angle - to.angle : 0;
        if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
        if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
        if (travel.LengthSquared() == 0 && turn == 0) continue;
        StepBlend s;
        s.object = rec.object;
        s.shift = {-travel.x * (1 - blend), -travel.y * (1 - blend)};
        s.turnDegrees = turn * (1 - blend) * kRadToDeg;
        s.pivot = {to.position.x, to.position.y};
        f(s);
    }
}

size_t PhysicsWorld::BodyCount() const {
    // Hidden objects' bodies are out of the world altogether.
    return static_cast<size_t>(impl_->world.GetBodyCount());
}

}  // namespace br
