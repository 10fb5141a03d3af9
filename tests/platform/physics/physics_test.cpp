#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "tests/support/frames.h"

namespace br {
namespace {

// Writes down the contacts it is told of, by the other object's name.
class ContactLog : public Script {
    BR_SCRIPT(ContactLog)
    std::vector<std::string> triggers, collisions;
    enum Reaction { Nothing, HideSelf, DestroySelf } reaction = Nothing;
    int* heard = nullptr;  // counts contacts where the log itself may not outlive them
    int physicsTicks = 0;
    void OnTriggerBegin(SceneObject& other) override { Seen(triggers, other); }
    void OnCollisionBegin(SceneObject& other) override { Seen(collisions, other); }
    void PhysicsTick() override { ++physicsTicks; }

private:
    void Seen(std::vector<std::string>& list, SceneObject& other) {
        list.push_back(other.Name());
        if (heard) ++*heard;
        if (reaction == HideSelf) Object().SetShown(false);
        if (reaction == DestroySelf) Destroy(Object());
    }
};
void ContactLog::Describe(TypeBuilder<ContactLog>&) {}
BR_REGISTER(ContactLog);

// Walks along its own x axis every physics step, as the hero does.
class Walker : public Script {
    BR_SCRIPT(Walker)
    float step = 0;
    void PhysicsTick() override { Object().Translate({step, 0, 0}, Space::Self); }
};
void Walker::Describe(TypeBuilder<Walker>&) {}
BR_REGISTER(Walker);

enum Layers { kDefault, kGround, kPlayer, kBot };
constexpr int kNoBody = -1;
constexpr float kStep = 0.02f;

LayerMask Mask(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m.bits |= 1u << l;
    return m;
}

struct PhysicsFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
    Scene* scene = nullptr;
    PhysicsSettings settings;

    void SetUp() override {
        settings.layers = {"Default", "Ground", "Player", "Bot"};
        Start();
    }
    // (Re)starts the scene with the fixture's settings.
    void Start() {
        engine.SetSceneFactory([this](Engine& e, int n) { return std::make_unique<Scene>(e, n, settings); });
        engine.LoadSceneNow(0);
        scene = &engine.CurrentScene();
    }
    PhysicsWorld& World() { return scene->Physics(); }

    // A box collider on a new object; bodyType kNoBody leaves it to the collider's own
    // static body.
    SceneObject& Box(const char* name, Vec2 pos, Vec2 size, int bodyType, int layer = kDefault, bool trigger = false,
                     SceneObject* parent = nullptr) {
        SceneObject& o = scene->CreateObject(name, parent);
        o.SetLayer(layer);
        o.SetPosition({pos.x, pos.y, 0});
        if (bodyType != kNoBody) o.Add<RigidBody>().bodyType = bodyType;
        auto& box = o.Add<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    SceneObject& Ground() { return Box("ground", {0, -0.5f}, {40, 1}, kNoBody, kGround); }
    void Frames(int n) { brtest::RunFrames(engine, n, kStep); }
    bool FoundAt(Vec2 p, float r = 0.05f, LayerMask m = LayerMask{0xFFFFFFFFu}) {
        return World().OverlapCircle(p, r, m);
    }
};

// --- contacts -----------------------------------------------------------------------

struct ContactCase {
    const char* name;
    int groundBody;  // what the falling box lands on
    bool groundTrigger;
    bool colliderOnChild;  // the falling box's collider sits on a child of its body's object
};

TEST_F(PhysicsFixture, ContactIsDeliveredOncePerBeginToBothSides) {
    const ContactCase cases[] = {
        {"solid on static", kNoBody, false, false},
        {"solid on kinematic", RigidBody::Kinematic, false, false},
        {"trigger", kNoBody, true, false},
        {"child collider", kNoBody, false, true},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SceneObject& ground = Box("ground", {0, -0.5f}, {40, 1}, c.groundBody, kGround, c.groundTrigger);
        auto& groundLog = ground.Add<ContactLog>();
        SceneObject* faller = nullptr;
        SceneObject* part = nullptr;
        if (c.colliderOnChild) {
            faller = &scene->CreateObject("faller");
            faller->SetPosition({0, 2, 0});
            faller->Add<RigidBody>();
            part = &Box("part", {0, 2}, {1, 1}, kNoBody, kDefault, false, faller);
        } else {
            faller = &Box("faller", {0, 2}, {1, 1}, RigidBody::Dynamic);
        }
        auto& fallerLog = faller->Add<ContactLog>();
        ContactLog* partLog = part ? &part->Add<ContactLog>() : nullptr;
        Frames(150);  // falls, lands (or passes the trigger) and rests

        const std::vector<std::string> once{"ground"};
        const std::vector<std::string> none;
        const std::string toucher = part ? "part" : "faller";
        auto expectedKind = [&](ContactLog& l) -> std::vector<std::string>& {
            return c.groundTrigger ? l.triggers : l.collisions;
        };
        EXPECT_EQ(expectedKind(groundLog), std::vector<std::string>{toucher});
        EXPECT_EQ(expectedKind(fallerLog), once);
        EXPECT_EQ(c.groundTrigger ? fallerLog.collisions : fallerLog.triggers, none);
        if (partLog) {
            EXPECT_EQ(expectedKind(*partLog), once);
        }
        if (c.groundTrigger) {
            EXPECT_LT(faller->Position().y, -2.0f);  // a trigger holds nothing up
        } else {
            EXPECT_NEAR(faller->Position().y, 0.5f, 0.05f);
        }
    }
}

TEST_F(PhysicsFixture, ObjectHiddenOrDestroyedByAnEarlierDeliveryGetsNoMoreContactsThatStep) {
    // Two coins under the hero: both contacts begin in the same step, and the first one
    // takes the hero away. A hidden hero hears no more, but both coins still hear of him;
    // a destroyed one has left the scene, and the second contact reaches nobody.
    for (auto reaction : {ContactLog::HideSelf, ContactLog::DestroySelf}) {
        SCOPED_TRACE(reaction == ContactLog::HideSelf ? "hidden" : "destroyed");
        Start();
        SceneObject& hero = Box("hero", {0, 0.6f}, {1, 1}, RigidBody::Dynamic);
        hero.Get<RigidBody>()->gravityScale = 0;
        hero.Get<RigidBody>()->SetVelocity({0, -5});
        int heroHeard = 0;
        auto& heroLog = hero.Add<ContactLog>();
        heroLog.reaction = reaction;
        heroLog.heard = &heroHeard;
        const ObjectRef heroRef = &hero;
        auto& coin1 = Box("coin1", {-0.3f, 0}, {0.5f, 0.5f}, kNoBody, kDefault, true).Add<ContactLog>();
        auto& coin2 = Box("coin2", {0.3f, 0}, {0.5f, 0.5f}, kNoBody, kDefault, true).Add<ContactLog>();
        Frames(20);
        EXPECT_EQ(heroHeard, 1);
        EXPECT_TRUE(!heroRef || !heroRef->Shown());
        const size_t coins = coin1.triggers.size() + coin2.triggers.size();
        if (reaction == ContactLog::HideSelf) {
            EXPECT_EQ(coin1.triggers, std::vector<std::string>{"hero"});
            EXPECT_EQ(coin2.triggers, std::vector<std::string>{"hero"});
        } else {
            // The first event's coin hears of the hero unless he was destroyed before its turn.
            EXPECT_LE(coins, 1u);
        }
    }
}

// A shot that ends itself on a hit still hits: the other side hears of the contact whichever
// of the two is told first.
TEST_F(PhysicsFixture, ObjectDestroyedByItsOwnReactionIsStillToldToTheOtherSide) {
    for (bool shotFirst : {true, false}) {
        SCOPED_TRACE(shotFirst);
        Start();
        SceneObject* shot = nullptr;
        SceneObject* target = nullptr;
        auto makeShot = [&] { shot = &Box("shot", {0, 2}, {0.2f, 0.2f}, RigidBody::Dynamic); };
        auto makeTarget = [&] { target = &Box("target", {0, 0}, {1, 1}, RigidBody::Dynamic); };
        if (shotFirst)
            makeShot(), makeTarget();
        else
            makeTarget(), makeShot();
        target->Get<RigidBody>()->gravityScale = 0;
        shot->Get<RigidBody>()->gravityScale = 0;
        shot->Get<RigidBody>()->SetVelocity({0, -10});
        shot->Add<ContactLog>().reaction = ContactLog::DestroySelf;
        auto& targetLog = target->Add<ContactLog>();
        const ObjectRef shotRef = shot;
        Frames(20);
        EXPECT_FALSE(shotRef);
        EXPECT_EQ(targetLog.collisions, std::vector<std::string>{"shot"});
    }
}

// Bodies at rest sleep, and a trigger that appears over a hero who has stood still for
// seconds (a blast, a flame), or is moved onto him (a saw), wakes and meets him.
TEST_F(PhysicsFixture, TriggerThatAppearsMeetsABodyThatHasLongBeenAtRest) {
    Ground();
    SceneObject& hero = Box("hero", {0, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    auto& heroLog = hero.Add<ContactLog>();
    Frames(300);  // six seconds standing still
    ASSERT_TRUE(heroLog.triggers.empty());
    for (int body : {kNoBody, static_cast<int>(RigidBody::Kinematic)}) {
        SceneObject& blast = Box(body == kNoBody ? "blast" : "flame", {0.5f, 0.6f}, {2, 2}, body, kDefault, true);
        Frames(2);
        scene->Destroy(blast);
        Frames(120);  // asleep again
    }
    SceneObject& saw = Box("saw", {5, 0.6f}, {1, 1}, kNoBody, kDefault, true);
    Frames(120);
    saw.SetPosition({0.2f, 0.6f, 0});
    Frames(2);
    EXPECT_EQ(heroLog.triggers, (std::vector<std::string>{"blast", "flame", "saw"}));
}

TEST_F(PhysicsFixture, TurningOrSwitchingABodyWhileTouchingIsNoNewContact) {
    // A hero on a kinematic platform, as on a falling platform of the level.
    SceneObject& platform = Box("platform", {0, 0}, {4, 0.5f}, RigidBody::Kinematic, kGround);
    auto& platformLog = platform.Add<ContactLog>();
    auto& prb = *platform.Get<RigidBody>();
    SceneObject& hero = Box("hero", {0, 1.25f}, {1, 2}, RigidBody::Dynamic);
    hero.Get<RigidBody>()->fixedRotation = true;
    Frames(30);
    ASSERT_EQ(platformLog.collisions.size(), 1u);
    hero.SetRotation(Quat::AxisAngle({0, 1, 0}, 180));
    Frames(5);
    hero.SetRotation(Quat::Identity());
    Frames(5);
    EXPECT_EQ(platformLog.collisions.size(), 1u) << "turned";
    prb.SetKinematic(false);  // falls, the hero with it
    Frames(5);
    EXPECT_EQ(platformLog.collisions.size(), 1u) << "falling";
    prb.SetVelocity({0, 0});
    prb.SetKinematic(true);
    Frames(20);
    EXPECT_EQ(platformLog.collisions.size(), 1u) << "held again";
    // Leaving and landing again is a new contact.
    hero.SetPosition({0, 3, 0});
    Frames(60);
    EXPECT_EQ(platformLog.collisions.size(), 2u);
}

// --- layers, the overlap query, hiding ----------------------------------------------

TEST_F(PhysicsFixture, LayersThatDoNotMeetPassThroughEachOther) {
    for (bool meet : {true, false}) {
        SCOPED_TRACE(meet ? "layers meet" : "layers ignore each other");
        settings.collide = std::vector<uint32_t>(32, 0xFFFFFFFFu);
        if (!meet) {
            settings.collide[kBot] &= ~(1u << kGround);
            settings.collide[kGround] &= ~(1u << kBot);
        }
        Start();
        auto& log = Ground().Add<ContactLog>();
        SceneObject& bot = Box("bot", {0, 2}, {1, 1}, RigidBody::Dynamic, kBot);
        SceneObject& hero = Box("hero", {3, 2}, {1, 1}, RigidBody::Dynamic, kPlayer);
        Frames(100);
        EXPECT_NEAR(hero.Position().y, 0.5f, 0.05f);
        if (meet) {
            EXPECT_NEAR(bot.Position().y, 0.5f, 0.05f);
        } else {
            EXPECT_LT(bot.Position().y, -2.0f);
        }
        EXPECT_EQ(log.collisions.size(), meet ? 2u : 1u);
    }
}

TEST_F(PhysicsFixture, OverlapQueryRespectsLayerMaskAndRadius) {
    // A few colliders on the asked-for layers are looked at one by one, many through the
    // broad phase: the answers must not differ.
    for (bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "crowded layers" : "sparse layers");
        Start();
        Box("floor", {0, 0}, {2, 2}, kNoBody, kGround);           // x, y in [-1, 1]
        Box("bot", {10, 0}, {1, 1}, RigidBody::Kinematic, kBot);  // x in [9.5, 10.5]
        Box("coin", {0, 10}, {1, 1}, kNoBody, kDefault, true);    // a trigger counts too
        // A long ledge that starts far left and reaches past a short step that starts after it.
        Box("ledge", {-20, 5}, {30, 1}, kNoBody, kGround);  // x in [-35, -5]
        Box("step", {-10, 5}, {1, 1}, kNoBody, kGround);    // x in [-10.5, -9.5]
        if (crowded)
            for (int i = 0; i < 100; ++i)
                for (int layer : {kGround, kBot, kDefault})
                    Box("far", {100.0f + 2 * i, 50.0f * layer}, {1, 1}, kNoBody, layer);
        Frames(1);
        struct Case {
            Vec2 center;
            float radius;
            LayerMask mask;
            bool found;
        } cases[] = {
            {{0, 0}, 0.1f, Mask({kGround}), true},      // centre inside
            {{0, 2.5f}, 1.4f, Mask({kGround}), false},  // 1.5 above the top: out of reach
            {{0, 2.5f}, 1.6f, Mask({kGround}), true},
            {{2.0f, 2.0f}, 1.3f, Mask({kGround}), false},  // the corner is 1.41 away
            {{2.0f, 2.0f}, 1.5f, Mask({kGround}), true},
            {{0, 0}, 5, Mask({kBot, kPlayer}), false},  // the floor is not on the mask
            {{8, 0}, 1.6f, Mask({kBot}), true},
            {{8, 0}, 1.6f, Mask({kGround}), false},
            {{0, 10}, 0.1f, Mask({kDefault}), true},
            {{0, 0}, 1, LayerMask{}, false},
            {{-6, 5}, 0.1f, Mask({kGround}), true},   // on the ledge, right of the step
            {{-4, 5}, 0.5f, Mask({kGround}), false},  // half a metre right of the ledge's end
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "(" << c.center.x << ", " << c.center.y << ") r " << c.radius);
            EXPECT_EQ(World().OverlapCircle(c.center, c.radius, c.mask), c.found);
        }
    }
}

TEST_F(PhysicsFixture, ColliderThatChangesLayerIsFoundOnItsNewLayerOnly) {
    SceneObject& crate = Box("crate", {0, 0}, {1, 1}, kNoBody, kGround);
    Frames(1);
    crate.SetLayer(kBot);
    Frames(1);
    EXPECT_FALSE(FoundAt({0, 0}, 0.1f, Mask({kGround})));
    EXPECT_TRUE(FoundAt({0, 0}, 0.1f, Mask({kBot})));
}

// A ground check between steps sees what scripts did since the last query in the same
// frame: each change below comes right after a query that found the old state.
TEST_F(PhysicsFixture, OverlapQuerySeesChangesMadeSinceTheLastQuery) {
    enum Change { MoveGround, MoveCart, HideGround };
    struct Case {
        const char* name;
        Change change;  // the ground to (20, 0), the cart carrying the deck to (-20, 0), or the ground hidden
        Vec2 at;        // where to look afterwards, on the ground layer
        bool found;
    } cases[] = {
        {"static collider moved away", MoveGround, {0, 0}, false},
        {"static collider moved here", MoveGround, {20, 0}, true},
        {"body carrying it moved here", MoveCart, {-20 + 5, 0}, true},
        {"body carrying it moved away", MoveCart, {5, 0}, false},
        {"hidden", HideGround, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SceneObject& ground = Box("ground", {0, 0}, {2, 1}, kNoBody, kGround);
        SceneObject& cart = scene->CreateObject("cart");
        cart.Add<RigidBody>().bodyType = RigidBody::Kinematic;
        Box("deck", {5, 0}, {2, 1}, kNoBody, kGround, false, &cart);
        Frames(1);
        ASSERT_TRUE(FoundAt({0, 0}, 0.1f, Mask({kGround})));
        ASSERT_TRUE(FoundAt({5, 0}, 0.1f, Mask({kGround})));
        switch (c.change) {
            case MoveGround:
                ground.SetPosition({20, 0, 0});
                break;
            case MoveCart:
                cart.SetPosition({-20, 0, 0});
                break;
            case HideGround:
                ground.SetShown(false);
                break;
        }
        EXPECT_EQ(FoundAt(c.at, 0.1f, Mask({kGround})), c.found);
    }
}

// Triggers on layers listed as ignoring each other's triggers do not meet, yet each still
// meets the solid colliders of those layers, and meets the other again once that is solid.
TEST_F(PhysicsFixture, TriggersOfLayersThatIgnoreTriggersMeetOnlySolids) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "Bot triggers ignore Bot triggers" : "all triggers meet");
        settings.triggersMeet = std::vector<uint32_t>(32, 0xFFFFFFFFu);
        if (ignore) settings.triggersMeet[kBot] &= ~(1u << kBot);
        Start();
        auto& log = Box("sensor", {0, 0}, {2, 2}, RigidBody::Kinematic, kBot, true).Add<ContactLog>();
        SceneObject& feeler = Box("feeler", {0, 0.5f}, {1, 1}, RigidBody::Dynamic, kBot, true);
        feeler.Get<RigidBody>()->gravityScale = 0;
        SceneObject& solid = Box("solid", {0, -0.5f}, {1, 1}, RigidBody::Dynamic, kBot);
        solid.Get<RigidBody>()->gravityScale = 0;
        SceneObject& other = Box("other", {0.5f, 0}, {1, 1}, RigidBody::Dynamic, kPlayer, true);
        other.Get<RigidBody>()->gravityScale = 0;
        Frames(5);
        std::vector<std::string> heard = log.triggers;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, ignore ? (std::vector<std::string>{"other", "solid"})
                                : (std::vector<std::string>{"feeler", "other", "solid"}));
        log.triggers.clear();
        feeler.Get<BoxCollider>()->isTrigger = false;
        Frames(5);
        EXPECT_EQ(log.triggers, ignore ? std::vector<std::string>{"feeler"} : std::vector<std::string>{});
    }
}

// A trigger on a layer whose triggers ignore another layer meets nothing there, solid or
// trigger; the other layer's triggers still meet that layer's solids.
TEST_F(PhysicsFixture, TriggersThatIgnoreALayerMeetNothingOnIt) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "Bot triggers ignore Ground" : "Bot triggers meet Ground");
        settings.triggerReaches = std::vector<uint32_t>(32, 0xFFFFFFFFu);
        if (ignore) settings.triggerReaches[kBot] &= ~(1u << kGround);
        Start();
        SceneObject& feeler = Box("feeler", {0, 0}, {1, 1}, RigidBody::Dynamic, kBot, true);
        feeler.Get<RigidBody>()->gravityScale = 0;
        auto& feelerLog = feeler.Add<ContactLog>();
        Box("floor", {0, -0.6f}, {2, 0.5f}, kNoBody, kGround);
        Box("plate", {0.6f, 0}, {0.5f, 0.5f}, RigidBody::Kinematic, kGround, true);
        Box("hero", {-0.6f, 0}, {0.5f, 0.5f}, RigidBody::Kinematic, kPlayer);
        auto& zoneLog = Box("zone", {5, 0}, {1, 1}, RigidBody::Kinematic, kGround, true).Add<ContactLog>();
        Box("bot", {5, 0}, {0.5f, 0.5f}, RigidBody::Dynamic, kBot).Get<RigidBody>()->gravityScale = 0;
        Frames(5);
        std::vector<std::string> heard = feelerLog.triggers;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard,
                  ignore ? (std::vector<std::string>{"hero"}) : (std::vector<std::string>{"floor", "hero", "plate"}));
        EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"bot"});
    }
}

TEST_F(PhysicsFixture, HiddenColliderNeitherCollidesNorIsFound) {
    SceneObject& floor = Box("floor", {0, 0}, {4, 1}, kNoBody, kGround);
    auto& floorLog = floor.Add<ContactLog>();
    // A shown body with one hidden child collider.
    SceneObject& cart = scene->CreateObject("cart");
    cart.SetPosition({10, 0, 0});
    cart.Add<RigidBody>().bodyType = RigidBody::Kinematic;
    Box("left", {9, 0}, {1, 1}, kNoBody, kBot, false, &cart);
    SceneObject& right = Box("right", {11, 0}, {1, 1}, kNoBody, kBot, false, &cart);
    Frames(1);
    floor.SetShown(false);
    right.SetShown(false);
    EXPECT_FALSE(FoundAt({0, 0}));
    EXPECT_FALSE(FoundAt({11, 0}));
    EXPECT_TRUE(FoundAt({9, 0}));

    SceneObject& crate = Box("crate", {0, 2}, {1, 1}, RigidBody::Dynamic);
    SceneObject& ball = Box("ball", {11, 2}, {0.5f, 0.5f}, RigidBody::Dynamic);
    Frames(60);
    EXPECT_LT(crate.Position().y, -2.0f) << "fell through the hidden floor";
    EXPECT_LT(ball.Position().y, -2.0f) << "fell through the hidden child collider";
    EXPECT_TRUE(floorLog.collisions.empty());

    floor.SetShown(true);
    right.SetShown(true);
    EXPECT_TRUE(FoundAt({0, 0}));
    EXPECT_TRUE(FoundAt({11, 0}));
    SceneObject& second = Box("second", {0, 2}, {1, 1}, RigidBody::Dynamic);
    Frames(60);
    EXPECT_NEAR(second.Position().y, 1.0f, 0.05f);
    EXPECT_EQ(floorLog.collisions, std::vector<std::string>{"second"});
}

// Hidden objects' bodies leave the world; shown again, they are rebuilt from what their
// components and objects say by then.

TEST_F(PhysicsFixture, HiddenBodyComesBackWhereItsObjectIsWithTheMotionItKept) {
    SceneObject& wall = Box("wall", {10, 0}, {1, 4}, kNoBody, kGround);
    auto& wallLog = wall.Add<ContactLog>();
    SceneObject& crate = Box("crate", {0, 0}, {1, 1}, RigidBody::Dynamic);
    auto& rb = *crate.Get<RigidBody>();
    rb.gravityScale = 0;
    rb.mass = 2;
    rb.SetVelocity({-3, 0});
    Frames(10);
    const Vec2 left = crate.Position().XY();
    ASSERT_NEAR(left.x, -0.6f, 1e-3f);
    auto shapes = [&] {
        size_t n = 0;
        World().ForEachShape([&](const DebugShape&) { ++n; });
        return n;
    };
    const size_t bodies = World().BodyCount(), shown = shapes();

    // Hidden while moving: out of the world, its velocity kept and still set by scripts.
    crate.SetShown(false);
    EXPECT_EQ(World().BodyCount(), bodies - 1);
    EXPECT_EQ(shapes(), shown - 1);
    EXPECT_FALSE(FoundAt(left));
    EXPECT_NEAR(rb.Velocity().x, -3, 1e-5f);
    crate.SetPosition({5, 0, 0});
    rb.SetVelocity({2, 0});
    rb.AddImpulse({4, 0});  // mass 2: +2
    rb.SetAngularVelocity(90);
    EXPECT_NEAR(rb.Velocity().x, 4, 1e-5f);
    EXPECT_NEAR(rb.AngularVelocity(), 90, 1e-3f);
    Frames(10);
    EXPECT_EQ(crate.Position(), (Vec3{5, 0, 0}));

    // Shown: where the object is, moving as last told, and solid again.
    crate.SetShown(true);
    EXPECT_EQ(World().BodyCount(), bodies);
    EXPECT_TRUE(FoundAt({5, 0}));
    EXPECT_FALSE(FoundAt(left));
    rb.SetAngularVelocity(0);
    Frames(10);
    EXPECT_NEAR(crate.Position().x, 5.8f, 1e-3f);
    EXPECT_NEAR(rb.Velocity().x, 4, 1e-5f);
    Frames(60);
    EXPECT_NEAR(crate.Position().x, 9.0f, 0.05f);
    EXPECT_EQ(wallLog.collisions, std::vector<std::string>{"crate"});
    EXPECT_EQ(shapes(), shown);
}

TEST_F(PhysicsFixture, SettingsChangedWhileHiddenHoldOnceShown) {
    settings.collide = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    settings.collide[kBot] &= ~(1u << kGround);
    settings.collide[kGround] &= ~(1u << kBot);
    Start();
    Ground();
    // Three crates resting on the ground, each changed while hidden.
    SceneObject& toBot = Box("toBot", {-4, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    SceneObject& toKinematic = Box("toKinematic", {0, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    SceneObject& toTrigger = Box("toTrigger", {4, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    SceneObject& still = Box("still", {8, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    auto& stillLog = still.Add<ContactLog>();
    Frames(20);
    for (SceneObject* o : {&toBot, &toKinematic, &toTrigger}) o->SetShown(false);
    toBot.SetLayer(kBot);  // a layer that passes through the ground
    auto& krb = *toKinematic.Get<RigidBody>();
    krb.SetKinematic(true);
    krb.SetVelocity({1, 0});
    toKinematic.SetPosition({0, 3, 0});
    toTrigger.Get<BoxCollider>()->isTrigger = true;
    toTrigger.SetPosition({8, 0.5f, 0});  // over the crate that stayed
    Frames(5);
    for (SceneObject* o : {&toBot, &toKinematic, &toTrigger}) o->SetShown(true);
    Frames(50);
    EXPECT_LT(toBot.Position().y, -2.0f);
    EXPECT_TRUE(krb.IsKinematic());
    EXPECT_NEAR(toKinematic.Position().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(toKinematic.Position().y, 3.0f);
    EXPECT_LT(toTrigger.Position().y, -2.0f);
    EXPECT_EQ(stillLog.triggers, std::vector<std::string>{"toTrigger"});
    EXPECT_NEAR(still.Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, HiddenThenShownIsANewContact) {
    // A hero standing in two triggers, one on its own static body, one on a kinematic body,
    // hidden for a step and shown again: each meets him again.
    Ground();
    SceneObject& hero = Box("hero", {0, 0.5f}, {1, 1}, RigidBody::Dynamic, kPlayer);
    auto& heroLog = hero.Add<ContactLog>();
    SceneObject& flame = Box("flame", {0, 0.5f}, {2, 2}, kNoBody, kDefault, true);
    SceneObject& saw = Box("saw", {0.2f, 0.5f}, {2, 2}, RigidBody::Kinematic, kDefault, true);
    Frames(5);
    auto count = [&](const std::string& name) {
        return std::count(heroLog.triggers.begin(), heroLog.triggers.end(), name);
    };
    ASSERT_EQ(count("flame"), 1);
    ASSERT_EQ(count("saw"), 1);
    flame.SetShown(false);
    saw.SetShown(false);
    Frames(1);
    flame.SetShown(true);
    saw.SetShown(true);
    Frames(2);
    EXPECT_EQ(count("flame"), 2);
    EXPECT_EQ(count("saw"), 2);

    // Right after a switch of the platform under him (a pair carried over a rebuild), he
    // is hidden and shown: landing back on it is a new contact too.
    SceneObject& platform = Box("platform", {10, 0}, {4, 0.5f}, RigidBody::Kinematic, kGround);
    auto& platformLog = platform.Add<ContactLog>();
    hero.SetPosition({10, 0.75f, 0});
    Frames(10);
    ASSERT_EQ(platformLog.collisions, std::vector<std::string>{"hero"});
    auto& prb = *platform.Get<RigidBody>();
    prb.SetKinematic(false);
    prb.SetKinematic(true);
    hero.SetShown(false);
    Frames(1);
    hero.SetShown(true);
    Frames(2);
    EXPECT_EQ(platformLog.collisions, (std::vector<std::string>{"hero", "hero"}));
}

TEST_F(PhysicsFixture, SettingsReachTheirOwnBodiesAfterMuchHidingShowingAndDestroying) {
    // Crates in a row over the ground, hidden, shown and destroyed in a jumbled order; the
    // survivors that are shown are then sent up, every other one, by their own settings.
    Ground();
    constexpr int kCrates = 12;
    std::vector<ObjectRef> crates;
    for (int i = 0; i < kCrates; ++i) crates.emplace_back(&Box("crate", {i * 1.5f, 0.5f}, {1, 1}, RigidBody::Dynamic));
    Frames(10);
    auto at = [&](int i) -> SceneObject& { return *crates[static_cast<size_t>(i)].Get(); };
    for (int i : {3, 0, 7, 11, 5, 2}) at(i).SetShown(false);
    for (int i : {7, 0}) at(i).SetShown(true);
    scene->Destroy(at(4));
    scene->Destroy(at(3));
    for (int i : {9, 1}) at(i).SetShown(false);
    at(11).SetShown(true);
    scene->Destroy(at(8));
    at(1).SetShown(true);
    Frames(5);
    const std::vector<int> hidden{2, 5, 9}, gone{3, 4, 8};
    auto among = [](const std::vector<int>& l, int i) { return std::find(l.begin(), l.end(), i) != l.end(); };
    for (int i = 0; i < kCrates; ++i)
        if (!among(gone, i) && !among(hidden, i) && i % 2 == 0) at(i).Get<RigidBody>()->gravityScale = -1;
    Frames(30);
    for (int i = 0; i < kCrates; ++i) {
        SCOPED_TRACE(i);
        if (among(gone, i)) {
            EXPECT_FALSE(crates[static_cast<size_t>(i)]);
            EXPECT_FALSE(FoundAt({i * 1.5f, 0.5f}));
        } else if (among(hidden, i)) {
            EXPECT_FALSE(FoundAt({i * 1.5f, 0.5f}));
        } else if (i % 2 == 0) {
            EXPECT_GT(at(i).Position().y, 2.0f);
        } else {
            EXPECT_NEAR(at(i).Position().y, 0.5f, 0.05f);
            EXPECT_TRUE(FoundAt({i * 1.5f, 0.5f}));
        }
    }
    EXPECT_EQ(World().BodyCount(), 1u + kCrates - hidden.size() - gone.size());
}

// --- bodies -------------------------------------------------------------------------

TEST_F(PhysicsFixture, KinematicStopsGravityAndDynamicResumesIt) {
    SceneObject& plank = Box("plank", {0, 5}, {2, 0.5f}, RigidBody::Dynamic);
    auto& rb = *plank.Get<RigidBody>();
    Frames(10);
    EXPECT_LT(plank.Position().y, 5.0f);
    rb.SetVelocity({0, 0});
    rb.SetKinematic(true);
    EXPECT_TRUE(rb.IsKinematic());
    const float held = plank.Position().y;
    Frames(50);
    EXPECT_FLOAT_EQ(plank.Position().y, held);
    rb.SetVelocity({1, 0});  // a kinematic body keeps a set velocity, without gravity
    Frames(50);
    EXPECT_NEAR(plank.Position().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plank.Position().y, held);
    rb.SetKinematic(false);
    Frames(10);
    EXPECT_LT(plank.Position().y, held - 0.1f);
    EXPECT_LT(rb.Velocity().y, -1.0f);
}

TEST_F(PhysicsFixture, ImpulseChangesVelocityByImpulseOverMass) {
    // The rigid body's mass counts, not the colliders' sizes; the collider may also come
    // before the body on the object, or sit on a child.
    struct Case {
        float mass;
        Vec2 boxSize;
        bool colliderFirst, colliderOnChild;
    } cases[] = {{1, {1, 1}, false, false},
                 {0.5f, {3, 3}, false, false},
                 {4, {0.2f, 0.2f}, true, false},
                 {2, {1, 1}, false, true}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass);
        SceneObject& o = scene->CreateObject("body");
        o.SetPosition({x += 10, 0, 0});
        SceneObject& shapeHolder = c.colliderOnChild ? scene->CreateObject("part", &o) : o;
        if (c.colliderFirst) shapeHolder.Add<BoxCollider>().size = c.boxSize;
        auto& rb = o.Add<RigidBody>();
        if (!c.colliderFirst) shapeHolder.Add<BoxCollider>().size = c.boxSize;
        rb.mass = c.mass;
        rb.gravityScale = 0;
        Frames(1);
        rb.AddImpulse({2, 6});
        EXPECT_NEAR(rb.Velocity().x, 2 / c.mass, 1e-4f);
        EXPECT_NEAR(rb.Velocity().y, 6 / c.mass, 1e-4f);
        Frames(1);
        EXPECT_NEAR(rb.Velocity().y, 6 / c.mass, 1e-4f);
        EXPECT_NEAR(o.Position().y, 6 / c.mass * kStep, 1e-4f);
    }
}

TEST_F(PhysicsFixture, PositionSetByAScriptIsWhereTheBodyIs) {
    Ground();
    SceneObject& hero = Box("hero", {0, 0.5f}, {1, 1}, RigidBody::Dynamic);
    hero.Get<RigidBody>()->fixedRotation = true;
    hero.Add<Walker>().step = 0.05f;
    Frames(20);
    // Twenty steps of 0.05 along x, the body standing on the ground all the while.
    EXPECT_NEAR(hero.Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(hero.Position().y, 0.5f, 0.02f);

    // A jump of position: the body is there at once, and still there after a step.
    hero.SetPosition({7, 0.5f, 0});
    EXPECT_TRUE(FoundAt({7, 0.5f}));
    EXPECT_FALSE(FoundAt({1, 0.5f}, 0.05f, Mask({kDefault})));
    Frames(1);
    EXPECT_NEAR(hero.Position().x, 7.05f, 1e-3f);

    // Moving a parent moves the colliders under it.
    SceneObject& rack = scene->CreateObject("rack");
    Box("shelf", {0, 5}, {1, 0.2f}, kNoBody, kDefault, false, &rack);
    rack.SetPosition({20, 0, 0});
    EXPECT_TRUE(FoundAt({20, 5}));
    EXPECT_FALSE(FoundAt({0, 5}));
}

// A child trigger rides with its body wherever the body goes, near the origin and far from
// it; one moved under its body is where it was moved to.
TEST_F(PhysicsFixture, ChildTriggerFollowsItsShiftedBodyAndItsOwnMoves) {
    for (float far : {0.0f, 5000.0f}) {
        SCOPED_TRACE(testing::Message() << "at x " << far);
        Start();
        SceneObject& cart = scene->CreateObject("cart");
        cart.SetPosition({far, 0, 0});
        auto& body = cart.Add<RigidBody>();
        body.gravityScale = 0;
        auto& log = cart.Add<ContactLog>();
        SceneObject& feeler = Box("feeler", {far + 2, 0}, {1, 1}, kNoBody, kDefault, true, &cart);
        Box("post", {far + 6, 0}, {0.5f, 0.5f}, kNoBody, kGround);
        Frames(1);
        for (int i = 0; i < 15; ++i) {
            cart.SetPosition(cart.Position() + Vec3{0.1f, 0, 0});
            Frames(1);
        }
        EXPECT_TRUE(log.triggers.empty()) << "the trigger is still 2.5 short of the post";
        EXPECT_TRUE(FoundAt({far + 3.5f, 0}, 0.05f, Mask({kDefault})));
        feeler.SetLocalPosition({4.5f, 0, 0});  // under the body, now over the post
        Frames(2);
        EXPECT_EQ(log.triggers, std::vector<std::string>{"post"});
    }
}

TEST_F(PhysicsFixture, TurnedAboutTheVerticalAxisAnObjectIsMirrored) {
    SceneObject& shot = scene->CreateObject("shot");
    shot.SetPosition({0, 0, 0});
    shot.SetRotation(Quat::AxisAngle({0, 1, 0}, 180));
    auto& rb = shot.Add<RigidBody>();
    rb.gravityScale = 0;
    auto& nose = shot.Add<CircleCollider>();
    nose.radius = 0.1f;
    nose.offset = {1, 0};  // in front of the shot: at -x once turned
    Frames(1);
    EXPECT_TRUE(FoundAt({-1, 0}));
    EXPECT_FALSE(FoundAt({1, 0}));

    // Launch along the local right direction, spinning a little: it flies toward -x and
    // stays mirrored.
    const Vec3 right = shot.Right();
    EXPECT_NEAR(right.x, -1, 1e-5f);
    rb.SetVelocity(right.XY() * 5);
    Frames(50);
    EXPECT_NEAR(shot.Position().x, -5.0f, 1e-3f);
    EXPECT_NEAR(shot.Right().x, -1, 1e-5f);
    rb.SetAngularVelocity(30);
    Frames(50);
    EXPECT_NEAR(shot.Right().x, -std::cos(30 * 3.14159265f / 180), 1e-3f);
    const Vec3 noseAt = shot.ToWorld({1, 0, 0});
    EXPECT_TRUE(FoundAt(noseAt.XY()));
}

TEST_F(PhysicsFixture, NoPhysicsTickAtTimeScaleZero) {
    SceneObject& crate = Box("crate", {0, 5}, {1, 1}, RigidBody::Dynamic);
    auto& log = crate.Add<ContactLog>();
    Frames(5);
    const int ticks = log.physicsTicks;
    const Vec3 at = crate.Position();
    engine.GetClock().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(log.physicsTicks, ticks);
    EXPECT_EQ(crate.Position(), at);
    engine.GetClock().SetTimeScale(1);
    Frames(5);
    EXPECT_EQ(log.physicsTicks, ticks + 5);
    EXPECT_LT(crate.Position().y, at.y);
}

TEST_F(PhysicsFixture, CopiesGetBodiesOfTheirOwnAndDestroyedObjectsLeave) {
    Ground();
    SceneObject& tmpl = scene->CreateTemplate("crate");
    tmpl.Add<RigidBody>();
    tmpl.Add<BoxCollider>();
    Frames(1);
    const size_t before = World().BodyCount();
    SceneObject* a = scene->Spawn(tmpl, {-3, 2, 0}, Quat::Identity());
    SceneObject* b = scene->Spawn(tmpl, {3, 4, 0}, Quat::Identity());
    EXPECT_EQ(World().BodyCount(), before + 2);
    Frames(100);
    EXPECT_NEAR(a->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->Position().x, 3, 0.05f);
    scene->Destroy(*a);
    EXPECT_EQ(World().BodyCount(), before + 1);
    EXPECT_FALSE(FoundAt({-3, 0.5f}));
    Frames(2);
    // A hidden copy keeps its body out of the world until shown.
    b->SetShown(false);
    EXPECT_EQ(World().BodyCount(), before);
    b->SetShown(true);
    EXPECT_EQ(World().BodyCount(), before + 1);
}

TEST_F(PhysicsFixture, DebugShapesAreInWorldSpace) {
    Box("floor", {5, 1}, {2, 2}, kNoBody, kGround);
    SceneObject& line = scene->CreateObject("line");
    line.SetPosition({0, -3, 0});
    line.Add<EdgeCollider>().points = {{-1, 0}, {1, 0}};
    std::vector<DebugShape> shapes;
    World().ForEachShape([&](const DebugShape& s) { shapes.push_back(s); });
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].kind, DebugShape::Polygon);
    float minX = 1e9f, maxY = -1e9f;
    for (Vec2 p : shapes[0].points) {
        minX = std::min(minX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 4, 1e-4f);
    EXPECT_NEAR(maxY, 2, 1e-4f);
    EXPECT_EQ(shapes[1].kind, DebugShape::Chain);
    EXPECT_EQ(shapes[1].points, (std::vector<Vec2>{{-1, -3}, {1, -3}}));
}

TEST_F(PhysicsFixture, BadShapesAreReportedOnceAndTakeNoPart) {
    std::vector<std::string> reports;
    engine.reporter = [&](const std::string& m) { reports.push_back(m); };
    SceneObject& o = scene->CreateObject("flat");
    o.Add<PolygonCollider>().points = {{0, 0}, {1, 0}, {2, 0}};
    scene->CreateObject("dot").Add<EdgeCollider>().points = {{0, 0}};
    Frames(3);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("PolygonCollider on 'flat'"), std::string::npos);
    EXPECT_NE(reports[1].find("EdgeCollider on 'dot'"), std::string::npos);
    EXPECT_FALSE(FoundAt({1, 0}));
}

// Scene files and input files are checked where they set these values; a script writes
// the fields directly. Whatever it writes, Box2D gets values it copes with: the bodies stay
// finite, each problem is told once, and a shape too large takes no part.
TEST_F(PhysicsFixture, WhatAScriptWritesIsHeldToWhatTheWorldCopesWith) {
    std::vector<std::string> reports;
    engine.reporter = [&](const std::string& m) { reports.push_back(m); };
    Ground();
    SceneObject& damped = Box("damped", {-6, 1}, {1, 1}, RigidBody::Dynamic);
    SceneObject& slippery = Box("slippery", {-3, 1}, {1, 1}, RigidBody::Dynamic);
    SceneObject& light = Box("light", {0, 1}, {1, 1}, RigidBody::Dynamic);
    SceneObject& huge = Box("huge", {3, 1}, {1, 1}, RigidBody::Dynamic);
    SceneObject& far = Box("far", {6, 1}, {1, 1}, RigidBody::Dynamic);
    Frames(2);
    damped.Get<RigidBody>()->linearDamping = -1;
    slippery.Get<BoxCollider>()->friction = -1;
    light.Get<RigidBody>()->mass = 1e-45f;
    huge.Get<BoxCollider>()->size = {1e30f, 1};
    far.SetPosition({1e38f, 0, 0});
    far.Get<RigidBody>()->SetVelocity({INFINITY, 0});
    Frames(60);
    for (SceneObject* o : {&damped, &slippery, &light, &far}) {
        SCOPED_TRACE(o->Name());
        EXPECT_TRUE(std::isfinite(o->Position().x) && std::isfinite(o->Position().y));
        EXPECT_TRUE(std::isfinite(o->Get<RigidBody>()->Velocity().x));
    }
    EXPECT_NEAR(damped.Position().y, 0.5f, 0.05f);  // still resting on the ground
    EXPECT_EQ(damped.Get<RigidBody>()->linearDamping, 0);
    EXPECT_EQ(slippery.Get<BoxCollider>()->friction, 0);
    EXPECT_LE(std::fabs(far.Position().x), 1e6f);
    EXPECT_FALSE(FoundAt({3, 1}));  // the huge box is out of the world
    const std::string all = [&] {
        std::string s;
        for (const auto& r : reports) s += r + "\n";
        return s;
    }();
    EXPECT_EQ(reports.size(), 5u) << all;
    for (const char* told :
         {"RigidBody on 'damped': linearDamping", "BoxCollider on 'slippery': friction",
          "RigidBody on 'light': mass must be from 1e-06", "BoxCollider on 'huge': the shape reaches beyond",
          "BoxCollider on 'far': the shape reaches beyond"})
        EXPECT_NE(all.find(told), std::string::npos) << told << "\n" << all;
}

}  // namespace
}  // namespace br
