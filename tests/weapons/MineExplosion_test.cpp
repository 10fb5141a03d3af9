#include "weapons/MineExplosion.h"

#include <gtest/gtest.h>

#include "tests/weapons/explosive_fixture.h"

namespace weapontest {
namespace {

using Mine = Armoury;

// 0.11 s after each explosion the mine puts its circle away and is thrown on again along
// the way it faces by then; it goes off again at every further bot or blast.
TEST_F(Mine, PutsItsCircleAwayAndIsThrownAgainAfterEachExplosion) {
    MineExplosion& mine = Arm<MineExplosion>({0, 0, 0}, br::Quat::FromEuler({0, 180, 0}), 4);
    Frames(1);
    br::RigidBody& rb = *root->Get<br::RigidBody>();
    EXPECT_NEAR(rb.Velocity().x, -4, 1e-4f);

    mine.OnCollisionBegin(Thing("BOT"));
    EXPECT_TRUE(circle->ShownSelf());
    EXPECT_FALSE(body->ShownSelf());
    rb.SetVelocity({0, 0});
    root->SetRotation(br::Quat::Identity());
    RunFor(0.1);
    EXPECT_TRUE(circle->ShownSelf());
    EXPECT_NEAR(rb.Velocity().x, 0, 1e-4f);
    RunFor(0.02);
    EXPECT_FALSE(circle->ShownSelf());
    EXPECT_NEAR(rb.Velocity().x, 4, 1e-4f);
    EXPECT_NEAR(rb.Velocity().y, 0, 1e-4f);

    mine.OnTriggerBegin(Thing("BOOM"));
    mine.OnTriggerBegin(Thing("MineExplCircle"));
    EXPECT_EQ(Explosions(), 3);
    RunFor(0.12);
    EXPECT_FALSE(circle->ShownSelf());
}

}  // namespace
}  // namespace weapontest
