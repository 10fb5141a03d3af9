#include "hero/HEROSCRIPT.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/clock.h"
#include "platform/media/audio.h"
#include "platform/services/store.h"
#include "tests/hero/hero_fixture.h"

namespace herotest {
namespace {

float Facing(const br::SceneObject& o) { return o.Right().x; }  // +1 right, -1 left

bool IsUnrotated(const br::Quat& q) {
    return std::fabs(q.x) < 1e-5f && std::fabs(q.y) < 1e-5f && std::fabs(q.z) < 1e-5f;
}

using Hero = HeroFixture;

TEST_F(Hero, ActivationHidesThePanelsAndTheArmourBarAndStandsStill) {
    for (const char* name :
         {"restartButton", "mainmenuButton", "HealthCanvas", "deathborder", "xcoins", "menudeathbtn"})
        EXPECT_FALSE(Obj(name).ShownSelf()) << name;
    for (const char* name : {"leftbtn", "rightbtn", "jumpbtn", "firebtn"}) EXPECT_TRUE(Obj(name).ShownSelf()) << name;
    Frames(50);
    EXPECT_EQ(heroObj->Position(), start);
}

TEST_F(Hero, AdServiceIsSetUpInTestModeOnlyWhereSupported) {
    EXPECT_TRUE(ads->calls.empty());
    ads->supported = true;
    Load();
    ASSERT_EQ(ads->calls.size(), 1u);
    EXPECT_EQ(ads->calls[0], std::string("init ") + br::AdGameId() + " test");
}

// Each press sequence ends walking one way or standing; the distance is horizontalSpeed per
// physics step whichever way he faces, and the armour bar never turns with him.
TEST_F(Hero, DirectionButtonsTurnAndWalkAlongHisOwnAxis) {
    struct Case {
        const char* presses;  // L = left, R = right, S = stop
        float facing;
        float dxPerStep;
        int animation;
    };
    const Case cases[] = {
        {"R", 1, 0.1f, 2},  {"L", -1, -0.1f, 2}, {"LL", -1, -0.1f, 2}, {"RL", -1, -0.1f, 2},
        {"LR", 1, 0.1f, 2}, {"LS", -1, 0, 1},    {"RS", 1, 0, 1},      {"LRS", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        Load();
        for (const char* p = c.presses; *p; ++p) {
            if (*p == 'L') hero->LeftButtonDown();
            if (*p == 'R') hero->RightButtonDown();
            if (*p == 'S') hero->Stop();
        }
        const br::Vec3 before = heroObj->Position();
        Frames(50);
        EXPECT_NEAR(Facing(*heroObj), c.facing, 1e-5f);
        EXPECT_NEAR(heroObj->Position().x - before.x, 50 * c.dxPerStep, 1e-3f);
        EXPECT_NEAR(heroObj->Position().y, before.y, 1e-5f);
        EXPECT_TRUE(IsUnrotated(canvas->Rotation()));
        EXPECT_EQ(heroObj->Get<br::Animator>()->GetInteger("Player"), c.animation);
    }
}

// The walk is a fixed distance per physics step, so it follows the time scale.
TEST_F(Hero, WalkingDistancePerRealSecondFollowsTheTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        Load();
        hero->RightButtonDown();
        engine.GetClock().SetTimeScale(scale);
        const float x0 = heroObj->Position().x;
        Frames(50);  // one real second
        EXPECT_NEAR(heroObj->Position().x - x0, scale * 0.1f / kStep, 1e-3f);
    }
}

// --- contacts ---------------------------------------------------------------------------

struct TriggerCase {
    const char* tag;
    bool kills;
    bool coinGoes;
};

TEST_F(Hero, EachTriggerTagHasItsOwnReaction) {
    const TriggerCase cases[] = {
        {"DeathLine", true, false}, {"DeathSpikes", true, false},    {"SAW", true, false},
        {"BOOM", true, false},      {"MineExplCircle", true, false}, {"CoinAMMO", false, true},
        {"COINTIME", false, true},  {"CoinARMOR", false, true},      {"BOT", false, false},
        {"Untagged", false, false}, {"Bullet1", false, false},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.tag);
        engine.GetClock().SetTimeScale(1);  // the time scale outlives scene loads
        Load();
        engine.Audio().ClearRecord();
        hero->currentHealth = 3;
        br::SceneObject& thing = Thing(c.tag);
        hero->OnTriggerBegin(thing);
        const std::string tag = c.tag;

        EXPECT_EQ(Dead(), c.kills);
        EXPECT_EQ(Obj("deathborder").ShownSelf(), c.kills);
        EXPECT_EQ(!thing.Alive(), c.coinGoes);

        const bool ammo = tag == "CoinAMMO";
        for (int slot = 1; slot <= 9; ++slot)
            EXPECT_EQ(pickups[slot]->currentAmmo, pickups[slot]->StartingAmmo() + (ammo ? 4 : 0)) << slot;
        ASSERT_EQ(engine.Audio().Played().size(), ammo ? 1u : 0u);
        if (ammo) {
            EXPECT_EQ(engine.Audio().Played()[0].clip, "ammo_coin");
        }

        EXPECT_EQ(engine.GetClock().TimeScale(), tag == "COINTIME" ? 0.5f : 1.0f);

        const bool armour = tag == "CoinARMOR";
        EXPECT_EQ(hero->currentHealth, armour ? 10 : 3);
        EXPECT_EQ(canvas->ShownSelf(), armour);
    }
}

// The armour coin sets the bar to full: its maximum first, so the value is not cut to the
// old maximum.
TEST_F(Hero, ArmourCoinFillsTheBarToMaxHealth) {
    slider->maxValue = 1;
    slider->value = 0;
    hero->currentHealth = 3;
    hero->OnTriggerBegin(Thing("CoinARMOR"));
    EXPECT_EQ(hero->currentHealth, 10);
    EXPECT_EQ(slider->maxValue, 10);
    EXPECT_EQ(slider->value, 10);
}

TEST_F(Hero, BotContactsFollowTheArmour) {
    struct Case {
        int maxHealth, armour;
        int after;
        bool barShown, dies;
    };
    const Case cases[] = {
        {10, 0, -1, false, true},  // no armour: the first bot kills
        {10, 1, 0, false, false},  // the last point: the bar goes, he lives
        {10, 10, 9, true, false},
        {0, 0, 0, false, false},  // maxHealth 0: bots are harmless and only hide the bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.maxHealth << " armour " << c.armour);
        Load();
        hero->maxHealth = c.maxHealth;
        hero->currentHealth = c.armour;
        canvas->SetShown(c.armour > 0);
        slider->maxValue = 10;
        slider->value = static_cast<float>(c.armour);
        hero->OnCollisionBegin(Thing("BOT"));
        EXPECT_EQ(hero->currentHealth, c.after);
        EXPECT_EQ(canvas->ShownSelf(), c.barShown);
        EXPECT_EQ(Dead(), c.dies);
        if (c.maxHealth >= 1) {
            EXPECT_EQ(slider->value, std::max(0, c.after));
        }
    }
}

TEST_F(Hero, AfterAnArmourCoinTheEleventhBotKills) {
    hero->OnTriggerBegin(Thing("CoinARMOR"));
    hero->OnCollisionBegin(Thing("Untagged"));  // only bots hurt
    for (int hit = 1; hit <= 10; ++hit) {
        hero->OnCollisionBegin(Thing("BOT"));
        ASSERT_FALSE(Dead()) << hit;
        EXPECT_EQ(slider->value, 10 - hit);
        EXPECT_EQ(canvas->ShownSelf(), hit < 10);
    }
    hero->OnCollisionBegin(Thing("BOT"));
    EXPECT_TRUE(Dead());
}

TEST_F(Hero, SecondSlowTimeCoinDoesNotExtendTheFirst) {
    hero->OnTriggerBegin(Thing("COINTIME"));
    const double t0 = engine.GetClock().GameTime();
    while (engine.GetClock().GameTime() < t0 + 2 - 1e-6) engine.RunFrame(kStep);
    hero->OnTriggerBegin(Thing("COINTIME"));
    while (engine.GetClock().GameTime() < t0 + 4 - 0.02) engine.RunFrame(kStep);
    EXPECT_EQ(engine.GetClock().TimeScale(), 0.5f);
    Frames(3);
    EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);  // the first coin's Normaltime
    Frames(200);
    EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
}

// --- death --------------------------------------------------------------------------------

TEST_F(Hero, DeathBanksTheRunCoinsShowsThePanelAndFreezesThreeSecondsLater) {
    for (int coins : {0, 7}) {
        SCOPED_TRACE(coins);
        std::filesystem::remove_all(dataDir);
        Load();
        TotalCoinsValue::totalCoins = 100;
        engine.Stored().SetInt("Total Score", 100);
        ScoreScript::coinsValue = coins;
        hero->LeftButtonDown();
        Frames(10);
        const br::Vec3 where = heroObj->Position();
        const size_t roots = scene->Roots().size();

        hero->OnTriggerBegin(Thing("DeathLine"));
        const double diedAt = engine.GetClock().GameTime();

        EXPECT_EQ(TotalCoinsValue::totalCoins, 100 + coins);
        EXPECT_EQ(engine.Stored().GetInt("Total Score"), 100 + coins);
        EXPECT_EQ(br::Store(dataDir).GetInt("Total Score"), 100 + coins);  // saved, even with no coins
        EXPECT_EQ(ScoreScript::coinsValue, coins);                         // left for the double-coins video
        EXPECT_TRUE(Obj("deathborder").ShownSelf());
        EXPECT_EQ(Obj("xcoins").ShownSelf(), coins >= 1);
        EXPECT_TRUE(Obj("menudeathbtn").ShownSelf());
        for (const char* name : {"leftbtn", "rightbtn", "jumpbtn", "firebtn"})
            EXPECT_FALSE(Obj(name).ShownSelf()) << name;
        EXPECT_TRUE(Dead());
        ASSERT_EQ(scene->Roots().size(), roots + 2);  // the kill line's stand-in and the blood
        const br::SceneObject& blood = *scene->Roots().back();
        EXPECT_EQ(blood.Name(), "bloodEffect");
        EXPECT_EQ(blood.Position(), where);
        EXPECT_TRUE(IsUnrotated(blood.Rotation()));  // even though he faced left

        while (engine.GetClock().GameTime() < diedAt + 3 - 0.03) engine.RunFrame(kStep);
        EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
        Frames(3);
        EXPECT_EQ(engine.GetClock().TimeScale(), 0.0f);
        engine.GetClock().SetTimeScale(1);
    }
}

// The video is asked for at every death but shown only at every third, and only when it is
// ready then; the ad service is asked before the coins are banked.
TEST_F(Hero, EveryThirdDeathShowsTheVideoWhenItIsReady) {
    int bankAtShow = -1;
    ads->onShow = [&] { bankAtShow = TotalCoinsValue::totalCoins; };
    ScoreScript::coinsValue = 5;
    const int first = DeathCount() + 1;  // the count lives as long as the process
    int firstChance = first;
    while (firstChance % 3 != 0) ++firstChance;
    std::vector<int> shownAt, expected;
    for (int death = first; death < first + 9; ++death) {
        Load();  // scene loads do not reset the count
        ads->calls.clear();
        ads->ready = death != firstChance;  // not ready at the first chance: wait for the next
        hero->OnTriggerBegin(Thing("SAW"));
        EXPECT_EQ(DeathCount(), death);
        ASSERT_GE(ads->calls.size(), 1u);
        EXPECT_EQ(ads->calls[0], "ready rewardedVideo");
        if (ads->calls.size() == 2) {
            EXPECT_EQ(ads->calls[1], "show rewardedVideo");
            EXPECT_EQ(bankAtShow, TotalCoinsValue::totalCoins - 5);
            shownAt.push_back(death);
        }
        if (death % 3 == 0 && death != firstChance) expected.push_back(death);
    }
    EXPECT_EQ(shownAt, expected);
}

// --- the weapon in his hands -----------------------------------------------------------

std::string ShownHands(HEROSCRIPT& hero) {
    std::string s;
    for (int slot = 1; slot <= 9; ++slot)
        if (WeaponSlots::Hands(hero, slot)->ShownSelf()) s += std::to_string(slot);
    return s;
}

TEST_F(Hero, HeldWeaponShowsTheSelectedSlotWhileItHasAmmunition) {
    struct Case {
        const char* flags;  // slots selected
        const char* dry;    // slots with no ammunition
        const char* shown;  // hands objects shown after a frame tick, starting from all shown
    };
    const Case cases[] = {
        {"", "", "2"},  // nothing held; the fire gun's hands keep their state
        {"1", "", "1"},  {"3", "", "3"},   {"4", "", "4"},   {"5", "", "5"},  {"6", "", "6"}, {"7", "", "7"},
        {"8", "", "8"},  {"9", "", "9"},   {"2", "", "2"},   {"4", "4", "2"},  // run dry: hidden at the next tick
        {"9", "9", "2"}, {"14", "", "4"},  // several flags from the scene: the highest with ammunition
        {"49", "", "9"}, {"49", "9", "4"}, {"24", "4", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " dry " << c.dry);
        Load();
        for (int slot = 1; slot <= 9; ++slot) {
            const char d = static_cast<char>('0' + slot);
            WeaponSlots::Flag(*hero, slot) = std::string(c.flags).find(d) != std::string::npos;
            if (std::string(c.dry).find(d) != std::string::npos) pickups[slot]->currentAmmo = 0;
            WeaponSlots::Hands(*hero, slot)->SetShown(true);
        }
        Frames(1);
        EXPECT_EQ(ShownHands(*hero), c.shown);
    }
}

TEST_F(Hero, EmptyFireGunStaysInHisHandsForThreeSeconds) {
    hero->GetGUN2 = true;
    Frames(1);
    EXPECT_EQ(ShownHands(*hero), "2");
    pickups[2]->currentAmmo = 0;
    const double dryAt = engine.GetClock().GameTime();
    // Paused on the way: requests made at one moment come due together.
    engine.GetClock().SetTimeScale(0);
    Frames(100);
    engine.GetClock().SetTimeScale(1);
    while (engine.GetClock().GameTime() < dryAt + 3 - 1e-4) {
        EXPECT_EQ(ShownHands(*hero), "2");
        engine.RunFrame(kStep);
    }
    Frames(1);
    EXPECT_EQ(ShownHands(*hero), "");
    // A refill brings it back at the next tick, though older requests may still hide it.
    pickups[2]->currentAmmo = 5;
    Frames(200);
    EXPECT_EQ(ShownHands(*hero), "2");
}

}  // namespace
}  // namespace herotest
