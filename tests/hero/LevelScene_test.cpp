// Headless runs of the level as the scene files build it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hero/HEROSCRIPT.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

constexpr float kStep = 0.02f;

struct Level : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    HEROSCRIPT* hero = nullptr;
    br::SceneObject* heroObj = nullptr;
    std::string problems;

    void SetUp() override {
        ScoreScript::coinsValue = 0;
        TotalCoinsValue::totalCoins = 0;
        engine.reporter = [this](const std::string& m) { problems += m + "\n"; };
        br::InstallSceneFiles(engine, BR_SOURCE_DIR "/assets");
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        heroObj = scene->FindWithTag("Player");
        ASSERT_NE(heroObj, nullptr);
        hero = heroObj->Get<HEROSCRIPT>();
        ASSERT_NE(hero, nullptr);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
    }
    br::Button& ButtonOf(const char* name) { return *scene->Find(name)->Get<br::Button>(); }
};

TEST_F(Level, LoadsAndRunsWithoutAProblem) {
    Frames(100);
    EXPECT_EQ(problems, "");
}

// The level's buttons drive the hero: a walk of horizontalSpeed per 0.02 s step, at 5 units
// per second of game time, halted by the release.
TEST_F(Level, RightButtonWalksTheHeroRightUntilReleased) {
    ASSERT_NEAR(hero->horizontalSpeed / kStep, 5, 0.5);
    const float x0 = heroObj->Position().x;
    ButtonOf("rightbtn").Press();
    Frames(50);  // one second
    EXPECT_NEAR(heroObj->Position().x - x0, hero->horizontalSpeed / kStep, 1e-3);
    ButtonOf("rightbtn").Release(true);
    const float x1 = heroObj->Position().x;
    Frames(50);
    EXPECT_NEAR(heroObj->Position().x, x1, 1e-4);

    ButtonOf("leftbtn").Press();
    Frames(25);
    EXPECT_NEAR(heroObj->Position().x - x1, -hero->horizontalSpeed / kStep / 2, 1e-3);
    EXPECT_LT(heroObj->Right().x, 0);
    ButtonOf("leftbtn").Release(true);
    EXPECT_EQ(problems, "");
}

}  // namespace
