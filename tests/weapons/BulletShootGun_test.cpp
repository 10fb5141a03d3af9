#include "weapons/BulletShootGun.h"

#include <gtest/gtest.h>

#include "tests/weapons/level_fixture.h"
#include "weapons/LASERGUN.h"

namespace weapontest {
namespace {

using Shots = Level;

// A wall only deflects the pellet; a bot ends it at once; otherwise it lives 0.3 s.
TEST_F(Shots, PelletLivesThreeTenthsOfASecondUnlessItHitsABot) {
    Fire<BulletShootGun>("Pellet").OnCollisionBegin(Thing("Ground"));
    RunFor(0.29);
    EXPECT_EQ(Copies("Pellet"), 1);
    RunFor(0.02);
    EXPECT_EQ(Copies("Pellet"), 0);

    Fire<BulletShootGun>("Pellet").OnCollisionBegin(Thing("BOT"));
    Frames(1);
    EXPECT_EQ(Copies("Pellet"), 0);

    Fire<BulletShootGun>("Pellet").OnTriggerBegin(Thing("BOT"));  // triggers mean nothing to it
    Frames(1);
    EXPECT_EQ(Copies("Pellet"), 1);
}

TEST_F(Shots, LifetimesStandStillWithTime) {
    Fire<BulletShootGun>("Pellet");
    Fire<LASERGUN>("Laser");
    engine.GetClock().SetTimeScale(0);
    Frames(200);
    EXPECT_EQ(Copies("Pellet"), 1);
    EXPECT_EQ(Copies("Laser"), 1);
    engine.GetClock().SetTimeScale(1);
    RunFor(0.31);
    EXPECT_EQ(Copies("Pellet"), 0);
    EXPECT_EQ(Copies("Laser"), 1);
    RunFor(0.2);
    EXPECT_EQ(Copies("Laser"), 0);
}

}  // namespace
}  // namespace weapontest
