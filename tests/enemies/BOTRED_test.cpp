/*
 * Kills the red bot in three ways, by contact, by its own countdown and by damage, and checks what
 * each leaves behind in the kill and coin counters, the sounds, the shakes and the blast copy.
 * Each test spawns its bots and then runs a frame, because activation happens in a frame and not
 * at the spawn. After that it either hands an event straight to the bot's methods or steps frames
 * until time brings it.
 */
#include "enemies/BOTRED.h"

#include "tests/enemies/BotFixture.h"

namespace {

TEST_F(BotLevel, RedBlastKillsTheOtherKindsButNotRedBots) {
    BotBase* bots[] = {&SpawnBot<BOT>({0, 0, 0}), &SpawnBot<BOT2coin>({0, 0, 0}), &SpawnBot<BOTRED>({0, 0, 0})};
    const bool dies[] = {true, true, false};
    Frame();
    br::SceneObject& blast = Thing("REDBOTEXPL");
    for (int i = 0; i < 3; ++i) {
        const int kills = KillsScript::killsValue;
        bots[i]->OnTriggerBegin(blast);
        EXPECT_EQ(KillsScript::killsValue - kills, dies[i] ? 1 : 0) << i;
        EXPECT_EQ(bots[i]->Object().ShownSelf(), !dies[i]) << i;
    }
    EXPECT_EQ(ExplosionsHeard(), 0);
}

TEST_F(BotLevel, RedBotKilledByContactShakesOnceAndLeavesALiveBlastFor02Seconds) {
    BOTRED& red = SpawnBot<BOTRED>({4, 1, 0});
    Frame();
    EXPECT_FALSE(red.explosionCircle->ShownSelf());  // hidden at activation
    const br::Vec3 at = red.Object().Position();
    red.OnTriggerBegin(Thing("SAW"));
    EXPECT_EQ(ExplosionsHeard(), 1);
    EXPECT_EQ(shaker->Shakes().size(), 1u);
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(ScoreScript::coinsValue, 5);

    const double diedAt = Now();
    br::SceneObject* copy = scene->FindWithTag("REDBOTEXPL");  // the bot's own circle is hidden with it
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Position(), at);
    // The loop ends when this reference turns false on the copy's removal, which a raw pointer
    // could not tell.
    br::ObjectRef blast = copy;
    while (blast) Frame(0.01f);
    EXPECT_NEAR(Now() - diedAt, 0.2, 0.011);
}

TEST_F(BotLevel, RedBotLeftAloneBlowsUpQuietly30SecondsAfterActivation) {
    hero->SetPosition({100, 0, 0});
    BOTRED& red = SpawnBot<BOTRED>({0, 0, 0});
    Frame(0.05f);
    const double activatedAt = Now();
    engine.GetClock().SetTimeScale(0);  // a pause holds the countdown
    // Were these 10 s counted down, the bot would blow up at about 20 s of game time instead of
    // 30.
    for (int i = 0; i < 100; ++i) Frame(0.1f);
    engine.GetClock().SetTimeScale(1);
    while (red.Object().Shown()) {
        Frame(0.05f);
        ASSERT_LT(Now(), 40);
    }
    // The end is seen only at a frame's edge, so it may come one 0.05 s step late.
    EXPECT_NEAR(Now() - activatedAt, 30, 0.051);
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(ScoreScript::coinsValue, 5);
    EXPECT_EQ(ExplosionsHeard(), 0);
    EXPECT_TRUE(shaker->Shakes().empty());

    br::SceneObject* copy = scene->FindWithTag("REDBOTEXPL");
    ASSERT_NE(copy, nullptr);
    br::ObjectRef blast = copy;
    const double diedAt = Now();
    while (blast) Frame(0.01f);
    EXPECT_NEAR(Now() - diedAt, 0.2, 0.011);
    for (int i = 0; i < 100; ++i) Frame(0.1f);
    EXPECT_EQ(KillsScript::killsValue, 1);  // the countdown fires once
}

TEST_F(BotLevel, RedBotKilledThroughTakeDamageLeavesAHiddenBlastAndNoShake) {
    BOTRED& red = SpawnBot<BOTRED>({0, 0, 0});
    Frame();
    red.TakeDamage(1);
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(ScoreScript::coinsValue, 5);
    EXPECT_EQ(ExplosionsHeard(), 0);
    // The copy exists but is hidden: the tag lookup passes over it, while the count by name finds
    // it.
    EXPECT_EQ(scene->FindWithTag("REDBOTEXPL"), nullptr);
    EXPECT_EQ(Copies("explosionCircle"), 1);
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    EXPECT_EQ(Copies("explosionCircle"), 0);
}

}  // namespace
