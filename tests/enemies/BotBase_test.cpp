/*
 * Checks what the kinds of bot share: the values drawn at activation, homing and facing, the
 * contacts and damage that kill, and the pay for a kill. A test spawns its bots, runs a frame to
 * activate them, and only then sets speed or health, since activation overwrites a speed set
 * earlier. Most contacts are handed straight to the bot's methods; the tests of the double touch
 * and of the hop let the physics step report them. Where several bots die in one test, the shared
 * counters are compared as differences.
 */
#include "enemies/BotBase.h"

#include "tests/enemies/BotFixture.h"

namespace {

TEST_F(BotLevel, EachKindDrawsItsSpeedAndHopFromItsOwnRanges) {
    struct Range {
        float lo, hi;
    };
    auto check = [&](BotBase& bot, Range s, Range v) {
        EXPECT_GE(bot.speed, s.lo);
        EXPECT_LE(bot.speed, s.hi);
        EXPECT_GE(bot.verticalImpulse, v.lo);
        EXPECT_LE(bot.verticalImpulse, v.hi);
    };
    std::vector<BotBase*> basic, coin, red;
    // The draws are random, so 50 bots of each kind give a wrong range a fair chance to show; both
    // bounds are allowed.
    for (int i = 0; i < 50; ++i) {
        basic.push_back(&SpawnBot<BOT>({0, 0, 0}));
        coin.push_back(&SpawnBot<BOT2coin>({0, 0, 0}));
        red.push_back(&SpawnBot<BOTRED>({0, 0, 0}));
    }
    basic.front()->speed = 99;  // scene values are overwritten at activation
    Frame();
    for (BotBase* b : basic) check(*b, {0.2f, 0.6f}, {6, 8});
    for (BotBase* b : coin) check(*b, {0.2f, 0.7f}, {5, 9});
    for (BotBase* b : red) check(*b, {0.7f, 1.2f}, {5, 7});
}

TEST_F(BotLevel, HomesAShareOfTheGapAndLandsOnTheHeroInAVeryLongFrame) {
    hero->SetPosition({10, 4, 2});
    BOT& bot = SpawnBot<BOT>({0, 0, 3});
    // A frame of zero length activates the bot without moving it, so the next step starts from x =
    // 0, y = 0.
    Frame(0);  // activation
    bot.speed = 0.5f;
    Frame(0.1f);  // t = 0.05
    // The share is speed times frame time, 0.5 * 0.1 = 0.05, of a gap of 10 across and 4 up: 0.5
    // and 0.2. Depth is not homed: z goes to 0 at once, neither staying at the bot's 3 nor nearing
    // the hero's 2.
    const br::Vec3 p = bot.Object().Position();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.2f);
    EXPECT_EQ(p.z, 0);

    bot.speed = 5;
    // Without the clamp x would be 0.5 + 1.25 * 9.5 = 12.375, past the hero at 10.
    Frame(0.25f);  // t = 1.25, clamped to 1
    EXPECT_EQ(bot.Object().Position(), (br::Vec3{10, 4, 0}));

    // At time scale 0 bots stand still.
    hero->SetPosition({-10, 0, 0});
    engine.GetClock().SetTimeScale(0);
    Frame();
    EXPECT_EQ(bot.Object().Position(), (br::Vec3{10, 4, 0}));
}

TEST_F(BotLevel, TurnsTowardTheHeroAndKeepsItsSideWhenHeIsStraightAbove) {
    BOT& bot = SpawnBot<BOT>({0, 0, 0});
    Frame(0);
    // Held at x = 0, the bot has the hero's x as its whole gap, so the sign of heroX alone decides
    // the side.
    bot.speed = 0;
    br::Sprite& sprite = *bot.Object().Get<br::Sprite>();
    struct Step {
        float heroX;
        bool mirrored;
    };
    // The order matters: each step at 0 must keep the side of the step before it, once mirrored
    // and once not. The last step shows that even a gap of 0.001 turns the bot.
    const Step steps[] = {{5, true}, {0, true}, {-5, false}, {0, false}, {0.001f, true}};
    for (const Step& s : steps) {
        hero->SetPosition({s.heroX, 3, 0});
        Frame();
        EXPECT_EQ(sprite.flipX, s.mirrored) << "hero at x = " << s.heroX;
    }
}

TEST_F(BotLevel, ContactTableOfTheBasicBot) {
    struct Case {
        const char* tag;
        bool trigger;
        bool dies;
    };
    // Bullet1 and DeathLine kill either way, LANDMINE only as a collision, and FlameCollider, SAW,
    // BOOM and REDBOTEXPL only as triggers. The tags in the last two rows leave the bot alive in
    // the forms listed.
    const Case cases[] = {
        {"Bullet1", false, true},      {"Bullet1", true, true},
        {"DeathLine", false, true},    {"DeathLine", true, true},
        {"LANDMINE", false, true},     {"LANDMINE", true, false},
        {"FlameCollider", true, true}, {"FlameCollider", false, false},
        {"SAW", true, true},           {"SAW", false, false},
        {"BOOM", true, true},          {"BOOM", false, false},
        {"REDBOTEXPL", true, true},    {"REDBOTEXPL", false, false},
        {"BOT", true, false},          {"BOT", false, false},
        {"Player", false, false},      {"MineExplCircle", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tag << (c.trigger ? " trigger" : " collision"));
        // Each row gets a fresh bot, as one hidden by an earlier row could not show a second
        // death.
        BOT& bot = SpawnBot<BOT>({0, 0, 0});
        Frame();
        const int kills = KillsScript::killsValue;
        br::SceneObject& other = Thing(c.tag);
        if (c.trigger)
            bot.OnTriggerBegin(other);
        else
            bot.OnCollisionBegin(other);
        EXPECT_EQ(KillsScript::killsValue - kills, c.dies ? 1 : 0);
        EXPECT_EQ(bot.Object().ShownSelf(), !c.dies);
    }
}

TEST_F(BotLevel, OneShotKillsOnceAndPaysByKind) {
    struct Case {
        const char* kind;
        int coins;
        int coinEffects;
    };
    BotBase* bots[] = {&SpawnBot<BOT>({1, 0, 0}), &SpawnBot<BOT2coin>({2, 0, 0}), &SpawnBot<BOTRED>({3, 0, 0})};
    const Case cases[] = {{"BOT", 0, 0}, {"BOT2coin", 2, 1}, {"BOTRED", 5, 0}};
    Frame();
    br::SceneObject& shot = Thing("Bullet1");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].kind);
        const int kills = KillsScript::killsValue, coins = ScoreScript::coinsValue;
        const int deaths = Copies("BotDeath"), coinFx = Copies("CoinEffect");
        bots[i]->OnCollisionBegin(shot);
        // A death handled again in a later frame would raise the differences below above one kill
        // and one payment.
        for (int f = 0; f < 5; ++f) Frame();  // a hidden bot has nothing more to say
        EXPECT_EQ(KillsScript::killsValue - kills, 1);
        EXPECT_EQ(ScoreScript::coinsValue - coins, cases[i].coins);
        EXPECT_EQ(Copies("BotDeath") - deaths, 1);
        // The coin effect does not follow from the pay: the red bot brings 5 coins and shows none.
        EXPECT_EQ(Copies("CoinEffect") - coinFx, cases[i].coinEffects);
        EXPECT_FALSE(bots[i]->Object().Shown());
    }
}

TEST_F(BotLevel, TakeDamageKillsAtZeroHealthOrBelow) {
    struct Case {
        int health, damage;
        bool dies;
        int left;
    };
    // Health is not held at zero: 50 - 100 leaves -50 and still kills, while damage of 0 leaves
    // the bot alive at 1.
    const Case cases[] = {{1, 1, true, 0}, {1, 0, false, 1}, {150, 100, false, 50}, {50, 100, true, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.damage);
        BOT& bot = SpawnBot<BOT>({0, 0, 0});
        Frame();
        bot.health = c.health;
        const int kills = KillsScript::killsValue;
        bot.TakeDamage(c.damage);
        EXPECT_EQ(bot.health, c.left);
        EXPECT_EQ(KillsScript::killsValue - kills, c.dies ? 1 : 0);
        EXPECT_EQ(bot.Object().ShownSelf(), !c.dies);
    }
}

TEST_F(BotLevel, AShotThatTouchesBothCollidersOfABotStillKillsItOnce) {
    hero->SetPosition({50, 0, 0});
    BOT2coin& bot = SpawnBot<BOT2coin>({0, 0, 0});
    Frame();
    // The bot must stay where the shot is placed instead of homing on the hero at x = 50.
    bot.speed = 0;
    br::SceneObject& shot = Thing("Bullet1");
    shot.SetPosition(bot.Object().Position());
    // With a body and a collider the shot is found by the physics step, which may report it once
    // for each collider of the bot. Two deaths would give 2 kills, 4 coins and 2 effects.
    shot.Add<br::RigidBody>();
    shot.Add<br::CircleCollider>().radius = 0.2f;
    for (int i = 0; i < 5; ++i) Frame(0.02f);
    EXPECT_EQ(KillsScript::killsValue, 1);
    EXPECT_EQ(ScoreScript::coinsValue, 2);
    EXPECT_EQ(Copies("CoinEffect"), 1);
}

TEST_F(BotLevel, TouchingBotsEachHopWithTheirOwnImpulseAndTheGroundCheckSeesTheGround) {
    hero->SetPosition({50, 0, 0});
    BOT& a = SpawnBot<BOT>({0, 0, 0});
    BOT& b = SpawnBot<BOT>({0.8f, 0, 0});
    // Bit 1 of the mask is the layer the ground object is given below; the ground check looks for
    // that layer.
    a.Ground = b.Ground = br::LayerMask{1u << 1};
    br::SceneObject& ground = scene->CreateObject("Ground");
    ground.SetLayer(1);
    ground.SetPosition({0, -1, 0});
    ground.Add<br::BoxCollider>().size = {4, 1};  // top at y = -0.5, where groundCheck sits
    Frame(0);
    // Set after activation, so that homing neither carries the bots away nor blurs the hop.
    a.speed = b.speed = 0;
    Frame(0.02f);
    EXPECT_NEAR(a.Object().Get<br::RigidBody>()->Velocity().y, a.verticalImpulse, 0.5f);
    EXPECT_NEAR(b.Object().Get<br::RigidBody>()->Velocity().y, b.verticalImpulse, 0.5f);
    EXPECT_TRUE(a.IsGrounded);
    // The ground is 4 wide around x = 0 and ends at x = 2, so at x = 10 nothing lies under the
    // bot.
    a.Object().SetPosition({10, 0, 0});
    Frame(0.02f);
    EXPECT_FALSE(a.IsGrounded);
}

TEST_F(BotLevel, ABotBornWhileTheHeroIsHiddenStaysIdleForGood) {
    hero->SetPosition({10, 0, 0});
    hero->SetShown(false);
    BOT& bot = SpawnBot<BOT>({0, 0, 0});
    BOTRED& red = SpawnBot<BOTRED>({5, 0, 0});
    Frame();
    hero->SetShown(true);                       // too late: the bots looked once, at activation
    // This outlasts the red bot's 30 s countdown, so its still being shown means the countdown
    // never began.
    for (int i = 0; i < 400; ++i) Frame(0.1f);  // 40 s
    EXPECT_EQ(bot.Object().Position(), (br::Vec3{0, 0, 0}));
    // An active bot would be mirrored here, with the hero to its right at x = 10.
    EXPECT_FALSE(bot.Object().Get<br::Sprite>()->flipX);
    EXPECT_TRUE(red.Object().Shown());
    EXPECT_EQ(KillsScript::killsValue, 0);
}

}  // namespace
