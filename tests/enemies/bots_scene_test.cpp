// Headless runs of scene 1 as it ships, with an idle hero.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/BOTRED.h"
#include "enemies/CalmStart.h"
#include "enemies/TimedSpawner.h"
#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "tests/support/counters.h"
#include "weapons/WeaponSlots.h"

namespace {

const std::string kAssets = BR_SOURCE_DIR "/assets";
constexpr float kDt = 1.0f / 60;

struct Level1 : ::testing::Test {
    br::Engine engine{Options()};
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;
    std::set<const br::SceneObject*> before;               // root objects after the last frame
    std::map<std::string, std::vector<double>> spawnedAt;  // by template name

    static br::EngineOptions Options() {
        br::EngineOptions o;
        o.assetsDir = kAssets;
        return o;
    }
    void SetUp() override {
        brtest::ResetScoreCounters();
        engine.GetClock().SetTimeScale(1);
        engine.SetScene(br::LoadSceneFiles(engine, kAssets, 1));
        scene = &engine.CurrentScene();
        hero = scene->FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        for (const auto& o : scene->Roots()) before.insert(o.get());
    }
    // One frame; notes the new root objects by name.
    void Frame() {
        engine.RunFrame(kDt);
        std::set<const br::SceneObject*> now;
        for (const auto& o : scene->Roots()) {
            now.insert(o.get());
            if (!before.contains(o.get())) spawnedAt[o->Name()].push_back(engine.GetClock().GameTime());
        }
        before = std::move(now);
    }
    float NearestBot() const {
        float best = 1e9f;
        for (const auto& o : scene->Roots())
            if (o->Alive() && o->Shown() && o->HasTag("BOT"))
                best = std::min(best, (o->Position() - hero->Position()).Length());
        return best;
    }
};

TEST_F(Level1, SpawnersStartInTheFirstFrameOrAfterTheCalmAndKeepTheirPaceAndBotsKillTheIdleHeroAtFirstContact) {
    // The armour coin comes with the level's activation, before its first frame.
    int armorCoins = 0;
    for (const br::SceneObject* o : before) armorCoins += o->Name() == "SpawnedArmorCoin";
    EXPECT_EQ(armorCoins, 1);
    Frame();
    const std::map<std::string, float> rates = {
        {"BasicBot", 4}, {"CoinBot", 6}, {"RedBot", 15}, {"SpawnedAmmoCoin", 5}, {"SpawnedTimeCoin", 15}};
    // Coin bots and red bots wait for the end of the calm start.
    const std::set<std::string> afterCalm = {"CoinBot", "RedBot"};
    const float calm = scene->Find("CalmStart")->Get<CalmStart>()->seconds;
    for (const auto& [name, rate] : rates) EXPECT_EQ(spawnedAt[name].size(), afterCalm.count(name) ? 0u : 1u) << name;

    // The spawners' rates as the scene gives them.
    const std::map<std::string, std::string> spawnerOf = {{"BasicBot", "EnemySpawner"},
                                                          {"CoinBot", "EnSpawn2"},
                                                          {"RedBot", "EnemySpawnerRedBot"},
                                                          {"SpawnedAmmoCoin", "CoinSpawner"},
                                                          {"SpawnedTimeCoin", "CoinTIMESpawner"}};
    for (const auto& [name, spawner] : spawnerOf)
        EXPECT_EQ(scene->Find(spawner)->Get<TimedSpawner>()->spawnRate, rates.at(name)) << spawner;

    const float startGap = NearestBot();
    auto* heroScript = hero->Get<HEROSCRIPT>();
    int frames = 1;
    while (hero->Shown()) {
        Frame();
        ASSERT_LT(++frames, 60 * 60) << "the hero is still alive after a minute";
        if (frames == static_cast<int>(calm / kDt) - 1) {
            for (const std::string& name : afterCalm) EXPECT_EQ(spawnedAt[name].size(), 0u) << name;
        }
    }
    EXPECT_LT(NearestBot(), startGap);
    EXPECT_EQ(heroScript->currentHealth, -1);  // one bot hit, no armour: dead
    EXPECT_TRUE(scene->Find("deathborder")->Shown());

    // Three seconds later the level freezes; the spawners stop with game time.
    for (int i = 0; i < 60 * 5; ++i) Frame();
    EXPECT_EQ(engine.GetClock().TimeScale(), 0);
    const double end = engine.GetClock().GameTime();
    for (const auto& [name, rate] : rates) {
        SCOPED_TRACE(name);
        const auto& at = spawnedAt[name];
        if (afterCalm.count(name) && end <= calm) {
            EXPECT_TRUE(at.empty()) << "the level froze before the calm was over";
            continue;
        }
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at.size(), static_cast<size_t>((end - at.front()) / (rate + kDt)) + 1);
        for (size_t i = 1; i < at.size(); ++i) {
            EXPECT_GT(at[i] - at[i - 1], rate);
            EXPECT_LT(at[i] - at[i - 1], rate + kDt + 1e-3);
        }
    }
    EXPECT_EQ(spawnedAt["SpawnedArmorCoin"].size(), 0u);  // never another one
}

TEST_F(Level1, ARedBotLeftAloneDies30SecondsAfterActivationPayingOneKillAndFiveCoins) {
    // Bots cannot hurt him, and he waits beside the red bots' stretch, so that nothing on
    // their way (the saw) meets them first.
    hero->Get<HEROSCRIPT>()->maxHealth = 0;
    hero->SetPosition({62, 1, 0});
    br::SceneObject* red = nullptr;
    for (int frame = 0; !red && frame < 10 / kDt; ++frame) {  // the first comes at the end of the calm start
        Frame();
        for (const auto& o : scene->Roots())
            if (o->Get<BOTRED>()) red = o.get();
    }
    ASSERT_NE(red, nullptr);
    const double activatedAt = engine.GetClock().GameTime();
    int kills = 0, coins = 0;
    while (red->Shown()) {
        kills = KillsScript::killsValue;
        coins = ScoreScript::coinsValue;
        Frame();
        ASSERT_LT(engine.GetClock().GameTime(), 40);
    }
    EXPECT_NEAR(engine.GetClock().GameTime() - activatedAt, 30, 1.5 * kDt);  // the countdown sums float frame times
    EXPECT_EQ(KillsScript::killsValue - kills, 1);
    EXPECT_EQ(ScoreScript::coinsValue - coins, 5);
}

// A new player's first seconds, for several seeds: he walks right from the start, takes the
// armour coin and then the portal's weapon on his way (with a hop when it is the grenade, at
// the top of the portal), stops there, turns to the nearest bot and fires whenever one is in
// range. His first kill comes before any bot touches him, and a bot's first touch costs
// armour, not his life.
TEST(NewPlayer, ReachesArmourAndAWeaponAndKillsBeforeTheFirstContact) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        br::EngineOptions o;
        o.assetsDir = kAssets;
        o.seed = seed;
        br::Engine engine{o};
        brtest::ResetScoreCounters();
        engine.GetClock().SetTimeScale(1);
        engine.SetScene(br::LoadSceneFiles(engine, kAssets, 1));
        br::Scene& scene = engine.CurrentScene();
        br::SceneObject& hero = *scene.FindWithTag("Player");
        HEROSCRIPT& h = *hero.Get<HEROSCRIPT>();
        auto button = [&](const char* name) -> br::Button& { return *scene.Find(name)->Get<br::Button>(); };
        auto armed = [&] {
            for (int s = WeaponSlots::kFirst; s <= WeaponSlots::kLast; ++s)
                if (WeaponSlots::Flag(h, s)) return true;
            return false;
        };

        button("rightbtn").Press();
        double now = 0, armedAt = -1, nextShot = 0;
        bool facingRight = true, hopped = false;
        for (int frame = 0;
             frame < 12 / kDt && KillsScript::killsValue == 0 && (armedAt < 0 || h.currentHealth == h.maxHealth);
             ++frame) {
            engine.RunFrame(kDt);
            now = engine.GetClock().GameTime();
            if (armedAt < 0) {
                if (!hopped && hero.Position().x > 4.4f && h.IsGrounded) {
                    hopped = true;  // the portal: a hop takes what floats at its top
                    button("jumpbtn").Press();
                    button("jumpbtn").Release(true);
                }
                if (!armed()) continue;
                armedAt = now;
                EXPECT_EQ(h.currentHealth, h.maxHealth) << "the armour coin comes first";
                button("rightbtn").Release(true);
            }
            const br::SceneObject* nearest = nullptr;
            for (const auto& b : scene.Roots())
                if (b->Alive() && b->Shown() && b->HasTag("BOT") &&
                    (!nearest || std::fabs(b->Position().x - hero.Position().x) <
                                     std::fabs(nearest->Position().x - hero.Position().x)))
                    nearest = b.get();
            if (!nearest) continue;
            const float gap = nearest->Position().x - hero.Position().x;
            if (std::fabs(gap) > 9 || std::fabs(gap) < 3) continue;  // out of range, or too close for a grenade
            if ((gap > 0) != facingRight) {
                br::Button& turn = button(gap > 0 ? "rightbtn" : "leftbtn");
                turn.Press();
                turn.Release(true);
                facingRight = gap > 0;
            }
            if (now >= nextShot) {
                button("firebtn").Press();
                button("firebtn").Release(true);
                nextShot = now + 0.35;
            }
        }
        EXPECT_GT(armedAt, 0);
        EXPECT_LT(armedAt, 1.5);
        EXPECT_EQ(KillsScript::killsValue, 1) << "no kill before the first contact, at " << now << " s";
        EXPECT_TRUE(hero.Shown());
    }
}

}  // namespace
