#include "weapons/LASERGUN.h"

#include <gtest/gtest.h>

#include "enemies/BOT.h"
#include "enemies/BOT2coin.h"
#include "hero/KillsScript.h"
#include "tests/support/counters.h"
#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

using Shots = Level;

// The beam takes its damage off a basic bot's health and flies on; only basic bots feel it.
TEST_F(Shots, LaserBurnsABasicBotByItsDamageAndPassesOn) {
    brtest::ResetScoreCounters();
    br::SceneObject& botObj = scene->CreateObject("Bot");
    botObj.SetTag("BOT");
    BOT& bot = botObj.Add<BOT>();
    bot.deathEffect = &scene->CreateTemplate("BotDeath");
    bot.health = 150;
    br::SceneObject& coinBotObj = scene->CreateObject("CoinBot");
    coinBotObj.SetTag("BOT");
    BOT2coin& coinBot = coinBotObj.Add<BOT2coin>();
    br::SceneObject& wall = Thing("Untagged");
    Frames(1);

    LASERGUN& first = Fire<LASERGUN>("Laser");
    first.OnTriggerBegin(botObj);
    EXPECT_EQ(bot.health, 50);
    EXPECT_TRUE(botObj.ShownSelf());
    first.OnTriggerBegin(coinBotObj);
    first.OnTriggerBegin(wall);
    EXPECT_EQ(coinBot.health, 1);
    EXPECT_TRUE(coinBotObj.ShownSelf());
    EXPECT_EQ(KillsScript::killsValue, 0);

    Fire<LASERGUN>("Laser").OnTriggerBegin(botObj);
    EXPECT_EQ(bot.health, -50);
    EXPECT_FALSE(botObj.ShownSelf());
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(Copies("BotDeath"), 1);
    EXPECT_EQ(Copies("Laser"), 2);  // neither beam is used up by a hit

    // Dead already (the bot heard of the same contact first): no second death.
    Fire<LASERGUN>("Laser").OnTriggerBegin(botObj);
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(Copies("BotDeath"), 1);
}

}  // namespace
}  // namespace weapontest
