// Headless runs of scene 1: the fuel tanks, the saw, the falling platforms and the
// clean-up at the kill line as the scene files place them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "tests/weapons/scene1_fixture.h"

namespace weapontest {
namespace {

using LevelObjects = Scene1;

// A shot at the first tank of the row: its blast sets off its neighbour, and that one's the
// next; the tanks elsewhere stay.
TEST_F(LevelObjects, AShotSetsOffATankAndItsBlastItsNeighbour) {
    Load(14.6f);
    Hold(9);
    Fire();
    RunFor(0.15);
    EXPECT_FALSE(Obj("RedTankB/TankBody").ShownSelf());
    RunFor(0.3);
    EXPECT_FALSE(Obj("GreenTankB/TankBody").ShownSelf());
    EXPECT_FALSE(Obj("RedTankC/TankBody").ShownSelf());
    EXPECT_EQ(Heard("explosion"), 3);
    EXPECT_EQ(Copies("TankExplosion"), 3);
    for (const char* t : {"RedTankA", "GreenTankA", "GreenTankD", "RedTankD"})
        EXPECT_TRUE(Obj(std::string(t) + "/TankBody").ShownSelf()) << t;
    EXPECT_FALSE(Dead());  // far enough from the first blast
    RunFor(0.2);
    EXPECT_FALSE(Obj("RedTankC/TankBody/TankBlast").ShownSelf());  // every blast circle put away again
}

// A hero standing on a fuel tank can jump off it.
TEST_F(LevelObjects, TheHeroJumpsFromATank) {
    Load(-7.6f, 2.2f);  // dropped onto the red tank
    ASSERT_NEAR(hero->Position().x, -7.6f, 0.05f);
    ASSERT_GT(hero->Position().y, 1.5f);  // on it, not beside it
    EXPECT_TRUE(heroScript->IsGrounded);
    heroScript->OnClickJump();
    float top = hero->Position().y;
    for (int i = 0; i < 40; ++i, Frames(1)) top = std::max(top, hero->Position().y);
    EXPECT_GT(top, 4.0f);
}

// A tank that bots have pushed away from its place blows up where it is now: what stands
// there goes with it, and what stands at its old place (its neighbour tank, a bot) does not.
TEST_F(LevelObjects, APushedTankBlowsUpWhereItStands) {
    hero->SetShown(false);  // out of the way: bots born now stand idle
    br::SceneObject& tank = Obj("RedTankA/TankBody");
    br::RigidBody& body = *tank.Get<br::RigidBody>();
    const float home = tank.Position().x;
    while (tank.Position().x > home - 4) {
        body.SetVelocity({-6, body.Velocity().y});
        Frames(1);
    }
    RunFor(0.5);  // come to rest
    const float x = tank.Position().x;
    br::SceneObject* near = SpawnTemplate("BasicBot", {x + 1.5f, 0.5f, 0});
    br::SceneObject* atHome = SpawnTemplate("BasicBot", {home, 0.5f, 0});
    RunFor(0.3);
    SpawnTemplate("ShipShot", {x - 2.5f, tank.Position().y, 0});
    RunFor(0.4);
    EXPECT_FALSE(tank.ShownSelf());
    EXPECT_FALSE(near->ShownSelf());
    EXPECT_TRUE(atHome->ShownSelf());
    EXPECT_TRUE(Obj("GreenTankA/TankBody").ShownSelf());
}

// The hero lands on the bridge over the last gap: half a second later it drops with him on
// it; he jumps off to the far side, and 7 s after the drop the bridge glides home.
TEST_F(LevelObjects, TheHeroFallsWithAFallingPlatformAndItComesHome) {
    Load(43);
    br::SceneObject& bridge = Obj("FallingPlatform1");
    const br::Vec3 home = bridge.Position();
    hero->SetPosition({home.x, home.y + 1.05f, 0});  // just above it
    hero->Get<br::RigidBody>()->SetVelocity({0, 0});
    while (!heroScript->IsGrounded) Frames(1);
    const double landed = Now();
    RunFor(0.45);
    EXPECT_EQ(bridge.Position(), home);
    RunFor(0.35);
    EXPECT_LT(bridge.Position().y, home.y - 0.2f);
    EXPECT_NEAR(hero->Position().y - bridge.Position().y, 1.0f, 0.1f);  // riding it down

    heroScript->OnClickJump();
    heroScript->RightButtonDown();
    RunFor(0.45);
    heroScript->Stop();  // short of the spikes
    RunFor(0.8);
    EXPECT_FALSE(Dead());
    EXPECT_GT(hero->Position().x, 48.2f);  // on the far side
    EXPECT_NEAR(hero->Position().y, 0.75f, 0.1f);

    RunFor(7.3 - (Now() - landed));
    EXPECT_LT(bridge.Position().y, home.y - 5);
    RunFor(6);
    EXPECT_EQ(bridge.Position(), home);
    EXPECT_TRUE(bridge.Get<br::RigidBody>()->IsKinematic());
}

// A grenade that strays into a gap is gone at the kill line before its fuse runs out.
TEST_F(LevelObjects, AStrayGrenadeIsDestroyedAtTheKillLine) {
    br::SceneObject* grenade = SpawnTemplate("HandGrenade", {28.5f, -2, 0});
    br::ObjectRef ref = grenade;
    RunFor(1.5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Heard("explosion"), 0);
    RunFor(2);
    EXPECT_EQ(Heard("explosion"), 0);
}

TEST_F(LevelObjects, TheSawTurnsAFixedAngleEveryPhysicsStep) {
    br::SceneObject& saw = Obj("Saw1");
    const float before = saw.EulerAngles().z;
    RunFor(0.2);  // ten steps of 0.02 s
    float turned = saw.EulerAngles().z - before;
    if (turned > 0) turned -= 360;
    EXPECT_NEAR(std::fmod(-turned, 6.0f), 0, 1e-2f);
    EXPECT_GE(-turned, 54);
    engine.GetClock().SetTimeScale(0);
    const float paused = saw.EulerAngles().z;
    Frames(30);
    EXPECT_EQ(saw.EulerAngles().z, paused);
}

// While the hero walks, the view shows more of the level ahead of him than behind him, in
// whichever direction he walks.
TEST_F(LevelObjects, TheViewLeadsAWalkingHero) {
    br::Button& right = *scene->Find("rightbtn")->Get<br::Button>();
    br::Button& left = *scene->Find("leftbtn")->Get<br::Button>();
    const br::SceneObject& view = Obj("FollowCamera/CameraView");
    right.Press();
    RunFor(2);
    EXPECT_GT(view.Position().x - hero->Position().x, 1.5f);
    right.Release(true);
    left.Press();
    RunFor(2);
    EXPECT_GT(hero->Position().x - view.Position().x, 1.5f);
    left.Release(true);
}

}  // namespace
}  // namespace weapontest
