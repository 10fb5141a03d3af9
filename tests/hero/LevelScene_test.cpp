// Headless runs of the level as the scene files build it, with the real physics.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "hero/HEROSCRIPT.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "platform/services/store.h"
#include "tests/hero/hero_fixture.h"
#include "tests/support/counters.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"

namespace herotest {
namespace {

br::EngineOptions Options(const std::string& dataDir) {
    br::EngineOptions o;
    o.assetsDir = BR_SOURCE_DIR "/assets";
    o.dataDir = dataDir;
    return o;
}

struct Level : ::testing::Test {
    const brtest::TempDir tmp{"level"};
    const std::string dataDir = tmp.path.string();
    br::Engine engine{Options(dataDir)};
    br::Scene* scene = nullptr;
    HEROSCRIPT* hero = nullptr;
    br::SceneObject* heroObj = nullptr;
    br::RigidBody* body = nullptr;
    std::string problems;

    void SetUp() override {
        brtest::ResetScoreCounters();
        engine.reporter = [this](const std::string& m) { problems += m + "\n"; };
        br::InstallSceneFiles(engine, engine.Options().assetsDir);
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        heroObj = scene->FindWithTag("Player");
        ASSERT_NE(heroObj, nullptr);
        hero = heroObj->Get<HEROSCRIPT>();
        body = heroObj->Get<br::RigidBody>();
        ASSERT_NE(hero, nullptr);
        // The hero alone: no bots or coins from the spawners.
        if (br::SceneObject* spawners = scene->Find("Spawners")) spawners->SetShown(false);
        Frames(30);  // settled on the ground
    }

    void Frames(int n) { brtest::RunFrames(engine, n, kStep); }
    double Now() { return engine.GetClock().GameTime(); }
    br::Button& ButtonOf(const char* name) { return *scene->Find(name)->Get<br::Button>(); }
    bool Shown(const char* name) { return scene->Find(name)->ShownSelf(); }

    // A solid body tagged like a bot, dropped onto the hero's head.
    br::SceneObject& BotOnHead() {
        br::SceneObject& b = scene->CreateObject("TestBot");
        b.SetTag("BOT");
        b.SetLayer(engine.CurrentScene().PhysicsConfig().LayerByName("Bot"));
        b.SetPosition(heroObj->Position() + br::Vec3{0, 1.1f, 0});
        b.Add<br::RigidBody>();
        b.Add<br::BoxCollider>().size = {0.6f, 0.6f};
        return b;
    }
    // A hazard placed over the hero.
    br::SceneObject& HazardAtHero(const char* tag) {
        br::SceneObject& h = scene->CreateObject(std::string("Test") + tag);
        h.SetTag(tag);
        h.SetLayer(engine.CurrentScene().PhysicsConfig().LayerByName("Hazard"));
        h.SetPosition(heroObj->Position());
        auto& c = h.Add<br::BoxCollider>();
        c.size = {1, 1};
        c.isTrigger = true;
        return h;
    }
};

TEST_F(Level, StartsStandingOnTheGroundWithoutAProblem) {
    Frames(100);
    EXPECT_TRUE(hero->IsGrounded);
    EXPECT_NEAR(body->Velocity().y, 0, 1e-3);
    EXPECT_TRUE(heroObj->ShownSelf());
    EXPECT_EQ(problems, "");
}

// The level's buttons drive the hero: horizontalSpeed per 0.02 s step, about 5 units per
// second of game time, halted by the release.
TEST_F(Level, RightButtonWalksTheHeroRightUntilReleased) {
    ASSERT_NEAR(hero->horizontalSpeed / kStep, 5, 0.5);
    const float x0 = heroObj->Position().x;
    ButtonOf("rightbtn").Press();
    Frames(50);  // one second
    EXPECT_NEAR(heroObj->Position().x - x0, hero->horizontalSpeed / kStep, 0.01);
    ButtonOf("rightbtn").Release(true);
    const float x1 = heroObj->Position().x;
    Frames(50);
    EXPECT_NEAR(heroObj->Position().x, x1, 1e-3);

    ButtonOf("leftbtn").Press();
    Frames(25);
    EXPECT_NEAR(heroObj->Position().x - x1, -hero->horizontalSpeed / kStep / 2, 0.01);
    EXPECT_LT(heroObj->Right().x, 0);
    ButtonOf("leftbtn").Release(true);
    EXPECT_EQ(problems, "");
}

// About three units up, and only from the ground: a press in the air, or a second press
// while still rising fast inside the ground circle, adds nothing.
TEST_F(Level, JumpWorksOnlyFromTheGround) {
    const float y0 = heroObj->Position().y;
    ButtonOf("jumpbtn").Press();
    ButtonOf("jumpbtn").Release(true);
    const float launch = body->Velocity().y;
    EXPECT_GT(launch, 2);
    hero->OnClickJump();  // same frame: still grounded, but rising
    EXPECT_FLOAT_EQ(body->Velocity().y, launch);

    float peak = y0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        peak = std::max(peak, heroObj->Position().y);
        if (i == 10) {
            ASSERT_FALSE(hero->IsGrounded);
            const float vy = body->Velocity().y;
            hero->OnClickJump();
            EXPECT_FLOAT_EQ(body->Velocity().y, vy);
        }
    }
    EXPECT_NEAR(peak - y0, 3, 0.3);
    EXPECT_TRUE(hero->IsGrounded);
    EXPECT_NEAR(heroObj->Position().y, y0, 0.02);

    hero->OnClickJump();  // landed: may jump again
    EXPECT_GT(body->Velocity().y, 2);
}

TEST_F(Level, KillLineBanksTheRunCoinsSavesThemAndFreezesThreeSecondsLater) {
    TotalCoinsValue::totalCoins = 100;
    engine.Stored().SetInt("Total Score", 100);
    ScoreScript::coinsValue = 7;
    heroObj->SetPosition({11, 0.8f, 0});  // over the first gap

    double diedAt = -1;
    for (int i = 0; i < 300 && diedAt < 0; ++i) {
        Frames(1);
        if (!heroObj->ShownSelf()) diedAt = Now();
    }
    ASSERT_GE(diedAt, 0) << "never reached the kill line";
    EXPECT_EQ(TotalCoinsValue::totalCoins, 107);
    EXPECT_EQ(br::Store(dataDir).GetInt("Total Score"), 107);  // on disk already
    EXPECT_TRUE(Shown("deathborder"));
    EXPECT_TRUE(Shown("xcoins"));
    EXPECT_TRUE(Shown("menudeathbtn"));
    EXPECT_FALSE(Shown("leftbtn"));
    EXPECT_FALSE(Shown("firebtn"));
    EXPECT_NE(scene->Find("bloodEffect"), nullptr);

    while (Now() < diedAt + 3 - 0.03) {
        Frames(1);
        ASSERT_EQ(engine.GetClock().TimeScale(), 1.0f);
    }
    Frames(3);
    EXPECT_EQ(engine.GetClock().TimeScale(), 0.0f);
    const double frozenAt = Now();
    Frames(50);
    EXPECT_EQ(Now(), frozenAt);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 107);
    EXPECT_EQ(problems, "");
}

// The bank is a 32-bit counter: at its limit a death keeps it there instead of wrapping
// it round to a negative number, in the counter and in the store.
TEST_F(Level, ABankAtTheLimitStaysAtTheLimit) {
    TotalCoinsValue::totalCoins = INT32_MAX;
    engine.Stored().SetInt("Total Score", INT32_MAX);
    ScoreScript::coinsValue = 2;
    heroObj->SetPosition({11, 0.8f, 0});  // over the first gap
    for (int i = 0; i < 300 && heroObj->ShownSelf(); ++i) Frames(1);
    ASSERT_FALSE(heroObj->ShownSelf()) << "never reached the kill line";
    EXPECT_EQ(TotalCoinsValue::totalCoins, INT32_MAX);
    EXPECT_EQ(br::Store(dataDir).GetInt("Total Score"), INT32_MAX);
}

// Two deadly contacts that begin in the same physics step: the first kills and hides him,
// the second never reaches him, so the coins are banked once.
TEST_F(Level, TwoKillingContactsInOneStepBankOnce) {
    ScoreScript::coinsValue = 5;
    const int deaths = DeathCount();
    br::SceneObject& saw = HazardAtHero("SAW");
    br::SceneObject& spikes = HazardAtHero("DeathSpikes");
    saw.SetPosition(heroObj->Position() + br::Vec3{3, 0, 0});
    spikes.SetPosition(saw.Position());
    Frames(1);
    heroObj->SetPosition(saw.Position());  // lands in both at once
    Frames(2);
    EXPECT_FALSE(heroObj->ShownSelf());
    EXPECT_EQ(TotalCoinsValue::totalCoins, 5);
    EXPECT_EQ(br::Store(dataDir).GetInt("Total Score"), 5);
    EXPECT_EQ(DeathCount(), deaths + 1);
    int blood = 0;
    for (const auto& r : scene->Roots()) blood += r->Name() == "bloodEffect";
    EXPECT_EQ(blood, 1);
}

// The level's armour coin fills the bar; then each bot takes a point and pushes him up, the
// tenth hides the empty bar and the eleventh kills.
TEST_F(Level, ArmourCoinThenBotsFollowTheArmourTable) {
    const br::Vec3 coin = scene->Find("CoinARMOR1")->Position();
    heroObj->SetPosition({coin.x, 0.8f, 0});  // on the armour coin
    Frames(2);
    ASSERT_EQ(hero->currentHealth, 10);
    EXPECT_TRUE(Shown("HealthCanvas"));
    EXPECT_EQ(scene->Find("CoinARMOR1"), nullptr);
    const br::Slider& bar = *scene->Find("ArmorBar")->Get<br::Slider>();
    EXPECT_EQ(bar.value, 10);

    for (int hit = 1; hit <= 11; ++hit) {
        SCOPED_TRACE(hit);
        Frames(40);  // back on the ground
        br::SceneObject& bot = BotOnHead();
        bool hitLanded = false;
        for (int i = 0; i < 30 && !hitLanded; ++i) {
            Frames(1);
            hitLanded = hero->currentHealth == 10 - hit;
        }
        ASSERT_TRUE(hitLanded);
        scene->Destroy(bot);
        if (hit <= 10) {
            EXPECT_TRUE(heroObj->ShownSelf());
            EXPECT_GT(body->Velocity().y, 2);  // the knock-back
            EXPECT_EQ(bar.value, 10 - hit);
            EXPECT_EQ(Shown("HealthCanvas"), hit < 10);
        } else {
            EXPECT_FALSE(heroObj->ShownSelf());
            EXPECT_TRUE(Shown("deathborder"));
        }
    }
    EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace herotest
