#include "menus/LevelMainMenubtn.h"

#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

using MainMenubtnTest = FlowFixture;

// Leaving the level changes nothing but the scene: the counters ride along into the menu
// and the menu keeps the level's pace until the start button.
TEST_F(MainMenubtnTest, MainMenuCarriesCountersAndPaceIntoTheMenu) {
    for (const float pace : {0.0f, 0.5f}) {
        SCOPED_TRACE(pace);
        engine.LoadSceneNow(1);
        MidRun(12, 5, 300);
        SetTimeScale(pace);

        Get<MainMenubtn>("DeathMenuButton").MainMenu();
        Frames();
        EXPECT_EQ(SceneNumber(), 2);
        EXPECT_EQ(ScoreScript::coinsValue, 12);
        EXPECT_EQ(KillsScript::killsValue, 5);
        EXPECT_EQ(TotalCoinsValue::totalCoins, 300);
        EXPECT_EQ(TimeScale(), pace);
    }
}

}  // namespace
}  // namespace flowtest
