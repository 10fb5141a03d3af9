#include "menus/TitleMainMenuBTN.h"

#include <optional>

#include "platform/services/app.h"
#include "platform/services/store.h"
#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

using MainMenuBTNTest = FlowFixture;

// Play takes the bank from the store (0 when nothing was ever banked) and leaves the run
// counters and the time scale alone.
TEST_F(MainMenuBTNTest, PlayGameLoadsTheBankThenTheMainMenu) {
    // The fresh store comes first: nothing banked yet reads as 0.
    for (const std::optional<int> stored : {std::optional<int>{}, std::optional<int>{4321}, std::optional<int>{-5}}) {
        SCOPED_TRACE(stored.value_or(999999));
        if (stored) engine.Stored().SetInt("Total Score", *stored);
        ASSERT_EQ(engine.Stored().HasKey("Total Score"), stored.has_value());
        engine.LoadSceneNow(0);
        MidRun(9, 4, 77);
        SetTimeScale(0.5f);
        engine.Audio().ClearRecord();

        Get<MainMenuBTN>("PlayButton").PlayGame();
        EXPECT_EQ(TotalCoinsValue::totalCoins, stored.value_or(0));
        EXPECT_TRUE(Played("button"));
        EXPECT_EQ(SceneNumber(), 0);  // the load waits for the end of the frame
        Frames();
        EXPECT_EQ(SceneNumber(), 2);
        EXPECT_EQ(ScoreScript::coinsValue, 9);
        EXPECT_EQ(KillsScript::killsValue, 4);
        EXPECT_EQ(TimeScale(), 0.5f);
    }
}

TEST_F(MainMenuBTNTest, QuitGameEndsTheAppWithoutLoading) {
    engine.LoadSceneNow(0);
    Get<MainMenuBTN>("PlayButton").QuitGame();
    Frames();
    EXPECT_TRUE(engine.App().QuitRequested());
    EXPECT_EQ(SceneNumber(), 0);
    EXPECT_EQ(made, std::vector<int>{0});
}

}  // namespace
}  // namespace flowtest
