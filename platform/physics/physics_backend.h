// The physics world's own records, on Box2D. Engine-internal: only the physics sources
// include this file; scripts see platform/physics/physics.h alone.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_limits.h"

namespace br {

struct BodyRec;

// Within this distance of the origin, a body's colliders that shift with it are known not to
// move in it (see ShiftedWithItsBody).
constexpr float kRigidShiftReach = 512;

// The slot of a record that is in no settings array.
constexpr uint32_t kUnlisted = UINT32_MAX;

// A 2D affine map: p -> origin + ex * p.x + ey * p.y.
struct Affine2 {
    b2Vec2 origin{0, 0};
    b2Vec2 ex{1, 0};
    b2Vec2 ey{0, 1};
    b2Vec2 operator()(b2Vec2 p) const { return origin + p.x * ex + p.y * ey; }
    bool Near(const Affine2& o, float tol) const;
};

// Where a body sits in the world. Box2D bodies only turn, so an object that is mirrored
// (turned 180 degrees about the vertical axis, or given a negative scale) keeps its mirror
// in its shapes, which are built mirrored in x; the body's turn is that of its up axis.
struct BodyFrame {
    b2Vec2 position{0, 0};
    float angle = 0;  // radians
    bool mirrored = false;
    b2Vec2 ToBody(b2Vec2 world) const;  // world point -> body space
};

// What an object's world turn and scale alone decide of its map and body frame, kept
// with the turn and scale they were worked out from. Objects mostly only shift (bots home
// in every frame, bodies fall), and then these are reused, the same to the bit as working
// them out afresh.
struct PoseCache {
    bool valid = false;
    Quat rotation;
    Vec3 scale;
    b2Vec2 ex, ey;  // the object's x and y axes in the world, scale included
    float angle = 0;
    bool mirrored = false;
    b2Rot turn;  // b2Rot(angle)
};

// A pose cache made when first asked for and dropped when its object leaves the world, so
// that the many hidden objects that stay in a scene for good do not keep one.
class PoseSlot {
public:
    PoseCache& Get() {
        if (!cache_) cache_ = std::make_unique<PoseCache>();
        return *cache_;
    }
    void Drop() { cache_.reset(); }

private:
    std::unique_ptr<PoseCache> cache_;
};

// The object's own space (offsets and scale included) mapped into the world's xy plane.
Affine2 ObjectMap(const SceneObject& o);
Affine2 ObjectMap(const SceneObject& o, PoseCache& cache);
// The body frame an object gives: its position, its turn about z, its mirroring.
BodyFrame FrameOf(const SceneObject& o);
BodyFrame FrameOf(const SceneObject& o, PoseCache& cache);
// Collider space -> body space, for a body frame given by an object and a collider object's map.
Affine2 RelMap(const BodyFrame& frame, const b2Rot& turn, const Affine2& m);

enum class ShapeKind : uint8_t { None, Box, Circle, Polygon, Edge };

struct ColliderRec {
    Collider* collider = nullptr;
    BodyRec* owner = nullptr;          // the body the fixtures live on
    std::vector<b2Fixture*> fixtures;  // edges are two chains, one per side; the debug overlay shows the first only
    PoseSlot pose;                     // of the collider's object
    // Polygon and edge points as built, to notice changes; none for boxes and circles.
    std::unique_ptr<std::vector<Vec2>> points;
    const std::vector<Vec2>& BuiltPoints() const {
        static const std::vector<Vec2> none;
        return points ? *points : none;
    }
    uint32_t layerSlot = 0;
    uint32_t category = 1, mask = 0xFFFFFFFFu;  // its layer's bit, and the layers it meets
    uint32_t triggerMask = 0xFFFFFFFFu;         // as a trigger, the layers of triggers it meets
    uint32_t triggerReach = 0xFFFFFFFFu;        // as a trigger, the layers it meets at all
    ShapeKind kind = ShapeKind::None;
    int8_t listedLayer = -1;       // the layer list it is in while shown (PhysicsWorld::Impl::shownByLayer)
    bool ownsBody = false;         // owner is this collider's own static body
    bool builtNearOrigin = false;  // its body stood within kRigidShiftReach when the fixtures were built
    // The last look at its place in its body (the build, or a move) found it where the
    // fixtures have it, its body's object a root within reach, and nothing has turned or
    // scaled it or its body since (see ShiftedWithItsBody).
    bool placeKept = false;
    bool dirty = false;           // in the world's dirty list: owner and fixtures get redone
    bool suspended = false;       // fixtures being rebuilt: their contacts carry over
    bool reported = false;        // a bad shape has been reported once
    bool fieldsReported = false;  // a script's out-of-range friction or bounciness, told once
    uint32_t slot = kUnlisted;    // index in PhysicsWorld::Impl::colliders, while shown
};

struct BodyRec {
    // Null while the object is hidden: its body is out of the world and costs nothing per
    // step; it is built again, with its fixtures, where the object is when it is shown.
    b2Body* body = nullptr;
    SceneObject* object = nullptr;
    RigidBody* rigid = nullptr;  // null for a collider's own static body
    std::vector<ColliderRec*> colliders;
    BodyFrame frame;  // as last synced between body and object (angle in radians)
    PoseSlot pose;    // of the body's object
    // The motion a body out of the world keeps (scripts may still read and set it); it
    // moves on with it when shown again. Radians per second.
    b2Vec2 velocity{0, 0};
    float angularVelocity = 0;

    bool massReported = false;
    bool fieldsReported = false;  // a script's out-of-range value has been told once
    uint32_t slot = kUnlisted;    // index in PhysicsWorld::Impl::bodies, while in the world (rigid bodies only)
};

// What was last applied of a component's public fields, which scripts may change at any
// time. Kept in arrays of their own, walked every step, so that the walk stays cheap. Only
// what is in the world is in them: a hidden object's record leaves (and is brought up to
// date when it comes back), so the hidden objects that stay in a scene for good cost
// nothing there.
struct BodySettings {
    BodyRec* rec;
    b2Body* body;  // null while out of the world
    const RigidBody* rigid;
    int type;
    float mass, gravityScale, linearDamping;
    bool fixedRotation, bullet;
    // Where the body stood after the last two steps in the world, for drawing in between.
    BodyFrame stepFrom{}, stepTo{};
    uint64_t stepToAt = 0;   // the step that left it at stepTo; 0: none since it entered
    bool resting = false;    // has stood at stepTo at every step since stepToAt
    bool moved = false;      // a script set the body's frame since the last step's record
    RigidBodyValues seen{};  // the fields' bits as the last look found them
};
struct ColliderSettings {
    ColliderRec* rec;
    const Collider* collider;
    const SceneObject* object;
    ShapeKind kind;
    bool built;  // has fixtures that the values below describe
    bool isTrigger;
    int layer;
    float friction, bounciness;
    Vec2 offset, size;      // box size; circle: (radius, 0)
    Affine2 rel{};          // collider space -> owner body space, as the fixtures were built
    ColliderValues seen{};  // the common fields' bits as the last look found them
    bool numbers = false;   // offset and size above are numbers (none is NaN)
};

// Whether a move needs no look at the collider's place in its body.
inline bool ShiftedWithItsBody(const ColliderRec& rec, const TransformChange& change) {
    // A root object with a body only shifted, carrying the collider with it (on the object
    // itself or on a child): the collider's place in the body is unchanged. Near the origin,
    // working it out afresh could only differ by rounding, well inside the tolerance (a
    // float's step at kRigidShiftReach is 6e-5). Farther out it is worked out afresh, unless
    // where the body stands takes no part in it: a collider on the body's own object, or on
    // a child at that object's very origin, whose place the last look found kept, with no
    // turn or scale since. Afresh, that comes out the same to the bit wherever the body is.
    const SceneObject* m = change.moved;
    if (!change.shiftOnly || rec.ownsBody || rec.fixtures.empty()) return false;
    if (rec.owner->object != m || m->Parent() != nullptr) return false;
    const SceneObject& o = rec.collider->Object();
    if (&o != m && o.Parent() != m) return false;
    const Vec3 p = m->LocalPosition();
    if (rec.builtNearOrigin && std::fabs(p.x) < kRigidShiftReach && std::fabs(p.y) < kRigidShiftReach) return true;
    return rec.placeKept && physics_limits::InReach(p.x) && physics_limits::InReach(p.y) &&
           (&o == m || o.LocalPosition() == Vec3{});
}

// Both colliders of a touching pair, smaller address first.
struct PairKey {
    const ColliderRec* a;
    const ColliderRec* b;
    PairKey(const ColliderRec* x, const ColliderRec* y) : a(x < y ? x : y), b(x < y ? y : x) {}
    bool operator==(const PairKey&) const = default;
    bool Has(const ColliderRec* r) const { return a == r || b == r; }
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        const auto x = reinterpret_cast<uintptr_t>(k.a), y = reinterpret_cast<uintptr_t>(k.b);
        return std::hash<uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ (y + (x << 6) + (x >> 2)));
    }
};

// A contact that began in a step, waiting for delivery. Each side names the collider's
// object and the body's object (the same unless the collider sits under its body).
struct ContactEvent {
    ObjectRef colliderA, bodyA, colliderB, bodyB;
    bool trigger = false;
};

// Layers decide which colliders meet. Box2D's own filter bits are 16 wide and scenes may
// name up to 32 layers, so the test reads the colliders' own 32-bit layer sets.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

class ContactQueue : public b2ContactListener {
public:
    explicit ContactQueue(PhysicsWorld::Impl& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    PhysicsWorld::Impl& world_;
};

}  // namespace br

namespace br {

struct PhysicsWorld::Impl {
    Impl(Scene& scene, const PhysicsSettings& settings);
    ~Impl();

    Scene& scene;
    PhysicsSettings settings;
    b2World world;
    ContactQueue listener;
    LayerFilter filter;

    // Rigid bodies in the world, by BodyRec::slot.
    std::vector<BodySettings> bodies;
    // Shown colliders, by ColliderRec::slot.
    std::vector<ColliderSettings> colliders;
    std::vector<ColliderRec*> dirtyList;  // colliders whose owner or fixtures need redoing
    // Shown colliders by layer. A query of a few sparse layers (a ground check among
    // hundreds of bots) scans these instead of walking the whole broad phase.
    std::array<std::vector<ColliderRec*>, 32> shownByLayer;
    // The broad-phase boxes of those colliders' fixtures (one per child), in one flat list
    // per layer sorted by their left edge, for that scan: a bot's ground check reads them
    // every frame. A layer's list is rebuilt when next asked for after anything on it
    // moved, changed, came or went; a step moves only the boxes of bodies that are not
    // static, so a layer of static ground alone keeps its list from step to step.
    struct ChildBox {
        b2AABB box;
        const b2Fixture* fixture;
        int32 child;
    };
    struct LayerBoxes {
        bool valid = false;
        std::vector<ChildBox> boxes;
        // Sorted: how far right the boxes up to each one reach, so a scan starts at the first
        // that reaches a point's left.
        std::vector<float> reach;
        bool sorted = true;      // false if a box is not a number (a body sent to NaN): scanned whole
        bool stepMoves = false;  // holds a box of a body that is not static
    };
    std::array<LayerBoxes, 32> layerBoxes;
    void LayerChanged(int layer) {
        if (layer >= 0 && layer < 32) layerBoxes[static_cast<size_t>(layer)].valid = false;
    }
    void AllLayersChanged() {
        for (LayerBoxes& l : layerBoxes) l.valid = false;
    }
    // After a step: the lists whose boxes it may have moved.
    void StepMovedLayers() {
        for (LayerBoxes& l : layerBoxes)
            if (l.stepMoves) l.valid = false;
    }
    const LayerBoxes& BoxesOf(size_t layer);

    // Touching collider pairs (a count of touching fixture pairs), so that a pair reports
    // one begin however many fixtures touch.
    std::unordered_map<PairKey, int, PairKeyHash> touching;
    // Pairs that were touching when their fixtures were rebuilt (a turn, a type switch):
    // touching again within the next steps is no new contact. Value: the step that ends the grace.
    std::unordered_map<PairKey, uint64_t, PairKeyHash> grace;
    uint64_t stepsDone = 0;
    double box2dMilliseconds = 0;  // inside b2World::Step, as its own profile gives it

    std::vector<ContactEvent> queued, delivering;

    // Lifecycle, from the components' hooks.
    void AttachBody(RigidBody& rb);
    void DetachBody(RigidBody& rb);
    void BodyShown(RigidBody& rb, bool shown);
    void BodyMoved(RigidBody& rb);
    void AttachCollider(Collider& c);
    void DetachCollider(Collider& c);
    void ColliderShown(Collider& c, bool shown);
    void ColliderMoved(Collider& c);  // from the collider's hook, which has sorted out the moves that need no look
    static bool PlaceLookable(const SceneObject& bodyObject);

    // Rigid body settings and state.
    void SetType(BodyRec& rec, int type);
    void ApplyMass(BodyRec& rec);
    // A rigid body's Box2D body, built where its object is, or taken out of the world.
    void EnterWorld(BodyRec& rec);
    void HoldFields(BodyRec& rec);
    void HoldFields(ColliderRec& rec);
    void LeaveWorld(BodyRec& rec);

    // Brings owners and fixtures up to date; runs before every step, query and overlay.
    void Flush();
    void SyncSettings();
    void WriteBack();
    void KeepStepPoses();

    void MarkDirty(ColliderRec& rec);
    BodyRec* NearestBody(const ColliderRec& rec) const;
    void ReleaseFixtures(ColliderRec& rec, bool carryContacts);
    void BuildFixtures(ColliderRec& rec);
    // Wakes the resting bodies that a collider's fixtures now overlap.
    void WakeAround(const ColliderRec& rec);
    void Suspend(ColliderRec& rec);
    void ForgetPairs(const ColliderRec& rec);
    BodyRec* MakeOwnBody(ColliderRec& rec);
    void DestroyBodyRec(BodyRec* rec);
    void SetLayer(ColliderRec& rec, int layer);
    void ListShown(ColliderRec& rec, bool shown);
    void Report(const ColliderRec& rec, const std::string& what);
};

// Builds a collider's shapes in its body's space; each comes back to f. Returns "" or what
// is wrong with the collider's data.
std::string BuildShapes(const Collider& c, ShapeKind kind, const Affine2& toBody,
                        const std::function<void(const b2Shape&)>& f);

}  // namespace br
