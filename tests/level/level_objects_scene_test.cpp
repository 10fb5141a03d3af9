// Headless runs of scene 1: the fuel tanks, the saw, the falling platforms and the
// clean-up at the kill line as the scene files place them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/CameraController.h"
#include "platform/media/graphics.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "tests/weapons/scene1_fixture.h"

namespace weapontest {
namespace {

using LevelObjects = Scene1;

// A shot at the first tank of the row: its blast sets off its neighbour, and that one's the
// next; the tanks elsewhere stay.
TEST_F(LevelObjects, AShotSetsOffATankAndItsBlastItsNeighbour) {
    Load(36.6f);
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

// Every platform and every placed coin of the level, each with a run on the hero's own
// buttons that gets him there from the ground: times in seconds from the start of the run,
// R and L press a direction, S releases it, J jumps.
TEST_F(LevelObjects, EveryPlatformAndPlacedCoinCanBeReached) {
    struct Press {
        double at;
        char what;
    };
    struct Case {
        const char* target;  // a platform to stand on, or a coin to take
        float startX;
        std::vector<Press> run;
    };
    const Case cases[] = {
        {"Platform1", 12.5f, {{0, 'R'}, {0.2, 'J'}, {1.0, 'S'}}},
        {"COINTIME1", 12.5f, {{0, 'R'}, {0.2, 'J'}, {1.0, 'S'}}},
        {"Platform2", 25.0f, {{0, 'R'}, {0.1, 'J'}, {0.7, 'S'}}},
        {"Platform3", 44.8f, {{0, 'L'}, {0, 'J'}, {0.7, 'S'}}},
        {"CoinAMMO2", 44.8f, {{0, 'L'}, {0, 'J'}, {0.7, 'S'}}},
        {"Step", 60.0f, {{0, 'L'}, {0.1, 'J'}, {0.85, 'S'}}},
        {"Platform4", 60.0f, {{0, 'L'}, {0.2, 'J'}, {1.2, 'J'}, {1.7, 'S'}}},
        {"FallingPlatform1", 44.0f, {{0, 'R'}, {0.4, 'S'}}},
        {"FallingPlatform2", 9.0f, {{0, 'R'}, {0.4, 'S'}}},
        {"COINTIME2", 44.0f, {{0, 'R'}, {0.35, 'J'}, {0.5, 'S'}}},
        {"CoinARMOR0", 0.0f, {{0, 'R'}}},
        {"CoinARMOR1", 32.0f, {{0, 'R'}}},
        {"CoinARMOR2", 60.0f, {{0, 'L'}, {0.1, 'J'}, {0.85, 'S'}}},
        {"CoinAMMO1", 12.5f, {{0, 'R'}}},
        {"CoinAMMO3", 59.0f, {{0, 'R'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Load(c.startX);
        br::SceneObject& target = Obj(c.target);
        const bool coin = target.Get<br::CircleCollider>() && target.Get<br::CircleCollider>()->isTrigger;
        br::ObjectRef ref = &target;
        const double start = Now();
        size_t next = 0;
        float top = -100;
        bool reached = false;
        while (!reached && Now() - start < 4 && !Dead()) {
            while (next < c.run.size() && Now() - start >= c.run[next].at - 1e-6) {
                switch (c.run[next++].what) {
                    case 'R': heroScript->RightButtonDown(); break;
                    case 'L': heroScript->LeftButtonDown(); break;
                    case 'S': heroScript->Stop(); break;
                    case 'J': heroScript->OnClickJump(); break;
                }
            }
            Frames(1);
            top = std::max(top, hero->Position().y - 0.75f);
            if (coin) {
                reached = !ref;
            } else {
                const br::BoxCollider& box = *target.Get<br::BoxCollider>();
                const float surface = target.Position().y + box.size.y * 0.5f;
                const float dx = std::fabs(hero->Position().x - target.Position().x);
                reached = heroScript->IsGrounded && dx < box.size.x * 0.5f &&
                          std::fabs(hero->Position().y - 0.75f - surface) < 0.1f;
            }
        }
        EXPECT_TRUE(reached) << "feet rose to " << top << ", hero at " << hero->Position().x << ", " << hero->Position().y;
        EXPECT_FALSE(Dead());
    }
}

// Wherever the camera can go, the view shows the level's own scenery and never the empty
// background: past both end walls with the hero walking against them, and down to where a
// falling hero meets the kill line. (Above the sky pictures the background is the sky's own
// colour.)
TEST_F(LevelObjects, TheSceneryFillsEveryViewTheCameraCanShow) {
    const auto& follow = *Obj("FollowCamera").Get<CameraController>();
    const float viewWidth = Obj("FollowCamera/CameraView").Get<br::Camera>()->viewWidth;
    const float halfW = viewWidth / 2, halfH = viewWidth * 9 / 16 / 2;
    const float wallLeft = -16, wallRight = 66, killLine = -8;
    const float lead = follow.offset.x, lift = follow.offset.y;
    const float xMin = wallLeft - lead - halfW, xMax = wallRight + lead + halfW;
    const float yMin = killLine + lift - halfH, yMax = 7;
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    scene->ForEachObject([&](br::SceneObject& o) {
        const br::Sprite* sp = o.Get<br::Sprite>();
        if (!sp || !o.Shown() || o.Get<br::UIRect>()) return;
        const br::Vec3 p = o.Position();
        const br::Vec3 sc = o.Scale();
        const float w = std::fabs(sp->size.x * sc.x) / 2, h = std::fabs(sp->size.y * sc.y) / 2;
        boxes.push_back({p.x - w, p.y - h, p.x + w, p.y + h});
    });
    int bare = 0;
    for (float x = xMin; x <= xMax; x += 0.25f)
        for (float y = yMin; y <= yMax; y += 0.25f) {
            const bool covered = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
            });
            if (!covered && bare++ < 5) ADD_FAILURE() << "nothing drawn at " << x << ", " << y;
        }
    EXPECT_EQ(bare, 0);
}

}  // namespace
}  // namespace weapontest
