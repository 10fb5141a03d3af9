/*
 * Checks that a trigger contact with a bot leaves the shot flying, while a collision, even with
 * something untagged, removes it at once.
 */
#include "weapons/Bullet1.h"

#include <gtest/gtest.h>

#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

using Shots = Level;

TEST_F(Shots, PlainShotEndsAtItsFirstCollisionWhateverItHits) {
    Bullet1& a = Fire<Bullet1>("Shot");
    a.OnTriggerBegin(Thing("BOT"));
    Frames(1);
    EXPECT_EQ(Copies("Shot"), 1);
    a.OnCollisionBegin(Thing("Untagged"));
    EXPECT_EQ(Copies("Shot"), 0);
}

}  // namespace
}  // namespace weapontest
