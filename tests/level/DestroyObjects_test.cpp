/*
 * Calls the contact handlers directly to check that only a trigger tagged "DeathLine" destroys the
 * object, and its child with it.
 */
#include "level/DestroyObjects.h"

#include <gtest/gtest.h>

#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

using CleanUp = Level;

TEST_F(CleanUp, GoneTheMomentItReachesTheKillLineAndNotBefore) {
    br::SceneObject& grenade = scene->CreateObject("Grenade");
    br::SceneObject& part = scene->CreateObject("Part", &grenade);
    DestroyObjects& d = grenade.Add<DestroyObjects>();
    Frames(1);
    for (const char* tag : {"Untagged", "BOOM", "SAW", "BOT", "Ground"}) d.OnTriggerBegin(Thing(tag));
    d.OnCollisionBegin(Thing("DeathLine"));
    // A destruction put off to the frame's end would show here too.
    Frames(1);
    EXPECT_TRUE(grenade.Alive());

    // Taken while the part lives; it turns false once the part is destroyed with its parent.
    br::ObjectRef partRef = &part;
    d.OnTriggerBegin(Thing("DeathLine"));
    EXPECT_FALSE(grenade.Alive());
    EXPECT_FALSE(partRef);
}

}  // namespace
}  // namespace weapontest
