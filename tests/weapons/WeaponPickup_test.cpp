#include "weapons/WeaponPickup.h"

#include <gtest/gtest.h>

#include "tests/hero/hero_fixture.h"

namespace herotest {
namespace {

using Pickups = HeroFixture;

TEST_F(Pickups, TouchSelectsTheSlotRefillsItAndShowsItInHisHands) {
    struct Case {
        int slot;
        int startingAmmo;
    };
    const Case cases[] = {{1, 4}, {2, 5}, {3, 3}, {4, 6}, {5, 3}, {6, 6}, {7, 3}, {8, 3}, {9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Load();
        for (int s = 1; s <= 9; ++s) WeaponSlots::Flag(*hero, s) = s != c.slot;
        WeaponPickup& p = *pickups[c.slot];
        EXPECT_EQ(p.currentAmmo, c.startingAmmo);
        p.currentAmmo = 1;

        p.OnTriggerBegin(*heroObj);
        for (int s = 1; s <= 9; ++s) {
            EXPECT_EQ(WeaponSlots::Flag(*hero, s), s == c.slot) << s;
            EXPECT_EQ(WeaponSlots::NoHands(*hero, s)->ShownSelf(), s != c.slot) << s;
        }
        EXPECT_EQ(p.currentAmmo, c.startingAmmo);
        EXPECT_TRUE(p.Object().ShownSelf());  // the pickup stays for the next touch

        Frames(1);
        for (int s = 1; s <= 9; ++s) EXPECT_EQ(WeaponSlots::Hands(*hero, s)->ShownSelf(), s == c.slot) << s;
    }
}

// Anything that reaches the trigger resets the count, even above the start after ammunition
// coins, and even for the weapon he holds; only the hero changes the selection.
TEST_F(Pickups, AnyTouchPutsTheAmmunitionBackToTheStartingCount) {
    WeaponPickup& minigun = *pickups[6];
    minigun.OnTriggerBegin(*heroObj);
    hero->OnTriggerBegin(Thing("CoinAMMO"));
    hero->OnTriggerBegin(Thing("CoinAMMO"));
    EXPECT_EQ(minigun.currentAmmo, 14);
    Frames(1);
    EXPECT_TRUE(hero->Gun6hands->ShownSelf());

    minigun.OnTriggerBegin(Thing("BOT"));
    EXPECT_EQ(minigun.currentAmmo, 6);
    EXPECT_TRUE(hero->GetGUN6);

    // A slot never picked up keeps its ammunition-coin count until its pickup is touched.
    EXPECT_EQ(pickups[9]->currentAmmo, 18);
    pickups[9]->OnTriggerBegin(Thing("Bullet1"));
    EXPECT_EQ(pickups[9]->currentAmmo, 10);
    EXPECT_TRUE(hero->GetGUN6);
    EXPECT_FALSE(hero->GetGUN9);
    EXPECT_TRUE(hero->Gun9NOhands->ShownSelf());

    minigun.currentAmmo = 2;
    minigun.OnTriggerBegin(*heroObj);
    EXPECT_EQ(minigun.currentAmmo, 6);
}

}  // namespace
}  // namespace herotest
