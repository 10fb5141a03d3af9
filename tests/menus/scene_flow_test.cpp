// The game's own scene files, played through their buttons as a player would tap them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

struct SceneFlowTest : ::testing::Test {
    br::Engine engine{[] {
        br::EngineOptions o;
        o.assetsDir = BR_SOURCE_DIR "/assets";
        return o;
    }()};
    std::vector<std::string> reports;

    void SetUp() override {
        ScoreScript::coinsValue = 0;
        KillsScript::killsValue = 0;
        TotalCoinsValue::totalCoins = 0;
        engine.reporter = [this](const std::string& m) { reports.push_back(m); };
        br::InstallSceneFiles(engine, engine.Options().assetsDir);
    }
    void TearDown() override { EXPECT_EQ(reports, std::vector<std::string>{}); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60);
    }
    int SceneNumber() { return engine.CurrentScene().Number(); }
    float TimeScale() { return engine.GetClock().TimeScale(); }
    br::SceneObject& Obj(const char* path) {
        br::SceneObject* o = br::FindObjectByPath(engine.CurrentScene(), path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    // A tap: pressed and let go over the button, which must be showing and enabled.
    void Tap(const char* path) {
        br::Button* b = Obj(path).Get<br::Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->Accepts()) << path << " cannot be tapped now";
        b->Press();
        b->Release(true);
        Frames();
    }
};

TEST_F(SceneFlowTest, TitleThenMainMenuThenTheLevel) {
    engine.Stored().SetInt("Total Score", 2500);
    engine.LoadSceneNow(0);
    Frames();
    Tap("PlayButton");
    ASSERT_EQ(SceneNumber(), 2);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 2500);
    Frames();
    EXPECT_FALSE(Obj("LoadingScreen").ShownSelf());
    EXPECT_EQ(Obj("BankValue").Get<br::TextLabel>()->text, "2500");

    ScoreScript::coinsValue = 8;
    KillsScript::killsValue = 3;
    engine.GetClock().SetTimeScale(0);
    Tap("StartButton");
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 2500);
}

TEST_F(SceneFlowTest, BothQuitButtonsEndTheApp) {
    for (const auto& [scene, button] : {std::pair{0, "QuitButton"}, std::pair{2, "ExitButton"}}) {
        SCOPED_TRACE(button);
        br::Engine e{br::EngineOptions{}};
        br::InstallSceneFiles(e, BR_SOURCE_DIR "/assets");
        e.LoadSceneNow(scene);
        e.RunFrame(1.0f / 60);
        br::Button* b = br::FindObjectByPath(e.CurrentScene(), button)->Get<br::Button>();
        b->Press();
        b->Release(true);
        e.RunFrame(1.0f / 60);
        EXPECT_TRUE(e.App().QuitRequested());
        EXPECT_EQ(e.CurrentScene().Number(), scene);
    }
}

}  // namespace
