/*
 * Runs five timed spawners in a bare level and judges them by the live copies of one template
 * among the scene's root objects. SetUp makes the scene and the template, Make puts a spawner in,
 * Frame moves the clock, and Copies and Now read the outcome. Tests that go through a table call
 * SetUp again for each case, which swaps the scene but keeps the engine, so a changed time scale
 * must be put back by hand.
 */
#include "enemies/TimedSpawner.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "enemies/CoinSpawner.h"
#include "enemies/CoinTIMESpawner.h"
#include "enemies/EnSpawn2.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemySpawnerRedBot.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace {

struct Spawners : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    br::SceneObject* thing = nullptr;  // what the spawners copy

    void SetUp() override {
        engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        thing = &scene->CreateTemplate("Thing");
    }
    // The member pointer says where the template goes, since the spawners name that field
    // differently (Enemy, coinAMMO, coinTIME). Both settings are in place before the first frame,
    // when the first copy is due.
    template <class T>
    T& Make(br::ObjectRef T::*field, float y = 3, float rate = 2) {
        br::SceneObject& o = scene->CreateObject(T::kTypeName);
        o.SetPosition({1000, y, 7});  // its own x and z play no part
        T& s = o.Add<T>();
        s.*field = thing;
        s.spawnRate = rate;
        return s;
    }
    std::vector<br::SceneObject*> Copies() const {
        std::vector<br::SceneObject*> out;
        for (const auto& o : scene->Roots())
            if (o->Alive() && o->Name() == "Thing") out.push_back(o.get());
        return out;
    }
    void Frame(float dt = 1.0f / 60) { engine.RunFrame(dt); }
    double Now() { return engine.GetClock().GameTime(); }
};

TEST_F(Spawners, EachSpawnsOneCopyInItsFirstFrameInItsStretchAtItsHeight) {
    struct Case {
        const char* name;
        std::function<void()> make;
        float minX, maxX;
    };
    const Case cases[] = {
        {"EnemySpawner", [&] { Make<EnemySpawner>(&EnemySpawner::Enemy); }, -12, -10},
        {"EnSpawn2", [&] { Make<EnSpawn2>(&EnSpawn2::Enemy); }, 14, 16},
        {"EnemySpawnerRedBot", [&] { Make<EnemySpawnerRedBot>(&EnemySpawnerRedBot::Enemy); }, 59, 60},
        {"CoinSpawner", [&] { Make<CoinSpawner>(&CoinSpawner::coinAMMO); }, -6, 50},
        {"CoinTIMESpawner", [&] { Make<CoinTIMESpawner>(&CoinTIMESpawner::coinTIME); }, 7, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.make();
        Frame();
        ASSERT_EQ(Copies().size(), 1u);
        for (int i = 0; i < 600; ++i) Frame(0.1f);  // a minute: copies spread over the stretch
        const auto copies = Copies();
        // Gaps must exceed 2 s, so with 0.1 s frames a copy comes about every 2.1 s; 30.1 / 2.1 is
        // just over 14, the fewest ammunition coins alive at the end.
        EXPECT_GE(copies.size(), 14u);  // ammunition coins last 30.1 s
        for (br::SceneObject* copy : copies) {
            const br::Vec3 p = copy->Position();
            EXPECT_GE(p.x, c.minX);
            EXPECT_LE(p.x, c.maxX);
            EXPECT_EQ(p.y, 3);
            EXPECT_EQ(p.z, 0);
            EXPECT_EQ(copy->Rotation(), br::Quat::Identity());
        }
    }
}

TEST_F(Spawners, SuccessiveSpawnsAreMoreThanSpawnRateApartAndAPauseMakesNoBurst) {
    Make<EnemySpawner>(&EnemySpawner::Enemy, 0, 0.5f);
    std::vector<double> at;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const size_t before = Copies().size();
            Frame();
            if (Copies().size() > before) at.push_back(Now());
        }
    };
    run(300);
    engine.GetClock().SetTimeScale(0);
    const size_t beforePause = at.size();
    run(300);
    EXPECT_EQ(at.size(), beforePause);
    engine.GetClock().SetTimeScale(1);
    run(300);
    ASSERT_GE(at.size(), 15u);
    // The pair on either side of the pause is checked too: gaps are in game time, which stood
    // still, so the paused frames add nothing. The upper bound is one frame past the rate, plus
    // rounding.
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GT(at[i] - at[i - 1], 0.5);
        EXPECT_LT(at[i] - at[i - 1], 0.5 + 1.0 / 60 + 1e-4);
    }
}

TEST_F(Spawners, ZeroRateSpawnsEveryFrameTimeAdvancesAndNegativeRateEveryFrame) {
    struct Case {
        float rate;
        size_t running, paused;  // copies from 10 frames running, then 10 frames paused
    };
    // While paused, the gap since the last spawn stays 0: not more than a rate of 0, but more than
    // -1, so only the negative rate goes on spawning.
    const Case cases[] = {{0, 10, 0}, {-1, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SetUp();
        Make<CoinTIMESpawner>(&CoinTIMESpawner::coinTIME, 0, c.rate);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(Copies().size(), c.running);
        engine.GetClock().SetTimeScale(0);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(Copies().size(), c.running + c.paused);
        engine.GetClock().SetTimeScale(1);
    }
}

TEST_F(Spawners, CoinsVanishAfterTheirLifetimeAndBotsStay) {
    struct Case {
        const char* name;
        std::function<void()> make;
        double lifetime;  // 0: stays
    };
    // A rate of 1000 keeps a second copy from coming during the test.
    const Case cases[] = {
        {"CoinSpawner", [&] { Make<CoinSpawner>(&CoinSpawner::coinAMMO, 0, 1000); }, 30.1},
        {"CoinTIMESpawner", [&] { Make<CoinTIMESpawner>(&CoinTIMESpawner::coinTIME, 0, 1000); }, 60.1},
        {"EnemySpawner", [&] { Make<EnemySpawner>(&EnemySpawner::Enemy, 0, 1000); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.make();
        Frame(0.05f);
        const double bornAt = Now();
        ASSERT_EQ(Copies().size(), 1u);
        // The reference turns false once the object is destroyed, which ends the loop below; a
        // plain pointer would stay non-null. A bot's copy keeps the loop going until the clock
        // reaches 100.
        br::ObjectRef copy = Copies().front();
        while (copy && Now() < 100) Frame(0.05f);
        if (c.lifetime > 0)
            EXPECT_NEAR(Now() - bornAt, c.lifetime, 0.051);
        else
            EXPECT_TRUE(copy);
    }
}

TEST_F(Spawners, ACoinPickedUpBeforeItsTimedDestroyLeavesNothingBehind) {
    Make<CoinSpawner>(&CoinSpawner::coinAMMO, 0, 1000);
    Frame();
    scene->Destroy(*Copies().front());  // the hero picks it up
    // This is 35 s of game time, past the 30.1 s lifetime, so the destroy timed at the spawn comes
    // due with its coin already gone.
    for (int i = 0; i < 350; ++i) Frame(0.1f);
    EXPECT_TRUE(Copies().empty());
}

}  // namespace
