#include "level/FallingPlatform.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

const br::Vec3 kHome{5, 2, 0};

// A kinematic platform over nothing, under the scene's default gravity.
struct Platforms : Level {
    FallingPlatform* platform = nullptr;
    br::SceneObject* obj = nullptr;
    br::RigidBody* rb = nullptr;
    br::SceneObject* ground = nullptr;

    void Populate() override {
        obj = &scene->CreateObject("FallingPlatform");
        obj->SetPosition(kHome);
        rb = &obj->Add<br::RigidBody>();
        rb->bodyType = br::RigidBody::Kinematic;
        rb->fixedRotation = true;
        obj->Add<br::BoxCollider>().size = {2, 0.5f};
        platform = &obj->Add<FallingPlatform>();
    }
    // Solid ground whose top lies depth below the platform's underside at home.
    void GroundBelow(float depth) {
        ground = &scene->CreateObject("Ground");
        ground->SetPosition({kHome.x, kHome.y - 0.25f - depth - 0.5f, 0});
        ground->Add<br::BoxCollider>().size = {6, 1};
    }
    void HeroLands() { platform->OnCollisionBegin(Thing("Player")); }
    float Y() const { return obj->Position().y; }
};

// 0.5 s after the hero lands it drops; 7 s after that it stops and glides straight home at
// 7 units per second (a 14-unit fall takes 2 s), ignoring the hero on the way.
TEST_F(Platforms, FallsHalfASecondAfterTheHeroLandsAndComesHomeSevenSecondsLater) {
    GroundBelow(14);
    HeroLands();
    RunFor(0.48);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(Y(), kHome.y);
    RunFor(0.04);
    EXPECT_FALSE(rb->IsKinematic());
    RunFor(6.9);
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_NEAR(Y(), kHome.y - 14, 0.02f);  // resting on the ground below
    RunFor(0.1);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(rb->Velocity(), br::Vec2(0, 0));

    const float startY = Y();
    RunFor(0.5);
    EXPECT_NEAR(Y() - startY, 3.5f, 0.08f);
    EXPECT_FLOAT_EQ(obj->Position().x, kHome.x);
    HeroLands();  // ignored while it glides home
    RunFor(1.46);
    EXPECT_LT(Y(), kHome.y);
    RunFor(0.08);
    EXPECT_EQ(obj->Position(), kHome);  // exactly home, and resting again

    RunFor(2);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(obj->Position(), kHome);
    HeroLands();  // home again: the next landing drops it
    RunFor(0.52);
    EXPECT_FALSE(rb->IsKinematic());
}

TEST_F(Platforms, OnlyTheHeroMakesItFall) {
    for (const char* tag : {"BOT", "Bullet1", "Untagged"}) platform->OnCollisionBegin(Thing(tag));
    RunFor(1);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(obj->Position(), kHome);
}

// Nothing cancels a fall: a landing during the fall queues a second fall and return. That
// fall comes due on the way home; the glide still brings it home, then it drops again
// until the second return.
TEST_F(Platforms, ALandingDuringTheFallQueuesAnotherFallAndReturn) {
    rb->gravityScale = 0.1f;  // a slow drop, so that the glide home outpaces gravity
    HeroLands();
    RunFor(7.2);
    HeroLands();
    RunFor(0.4);  // 7.6: gliding home
    EXPECT_TRUE(rb->IsKinematic());
    RunFor(0.5);  // 8.1: the queued fall came due on the way
    EXPECT_FALSE(rb->IsKinematic());
    float y = Y();
    RunFor(0.2);
    EXPECT_GT(Y(), y);  // still pulled home
    RunFor(4.5);        // 12.8: home was reached and it dropped again
    EXPECT_LT(Y(), kHome.y - 0.1f);
    EXPECT_FALSE(rb->IsKinematic());
    RunFor(2);  // 14.8: the second return
    EXPECT_TRUE(rb->IsKinematic());
    const float drop = kHome.y - Y();
    RunFor(drop / 7 + 0.05);
    EXPECT_EQ(obj->Position(), kHome);
}

}  // namespace
}  // namespace weapontest
