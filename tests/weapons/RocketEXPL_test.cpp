#include "weapons/RocketEXPL.h"

#include <gtest/gtest.h>

#include "tests/weapons/explosive_fixture.h"

namespace weapontest {
namespace {

using Rocket = Armoury;

// Hits do not spend the fuse: a rocket that went off at a wall still goes off once more
// when its 0.6 s are up, and every further hit in between sets it off too.
TEST_F(Rocket, GoesOffAtEveryHitAndOnceMoreByItsFuse) {
    RocketEXPL& rocket = Arm<RocketEXPL>();
    Frames(1);
    RunFor(0.2);
    rocket.OnCollisionBegin(Thing("Ground"));
    EXPECT_EQ(Explosions(), 1);
    EXPECT_FALSE(body->ShownSelf());
    RunFor(0.1);
    rocket.OnTriggerBegin(Thing("BOT"));
    EXPECT_EQ(Explosions(), 2);
    RunFor(0.25);
    EXPECT_EQ(Explosions(), 2);
    RunFor(0.1);
    EXPECT_EQ(Explosions(), 3);
    RunFor(2);
    EXPECT_EQ(Explosions(), 3);
    EXPECT_TRUE(circle->ShownSelf());  // nothing puts the rocket's own circle away
}

}  // namespace
}  // namespace weapontest
