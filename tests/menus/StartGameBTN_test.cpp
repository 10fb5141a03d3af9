#include "menus/StartGameBTN.h"

#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

using StartGameBTNTest = FlowFixture;

TEST_F(StartGameBTNTest, ActivationHidesTheLoadingScreen) {
    engine.LoadSceneNow(2);
    Frames();
    EXPECT_FALSE(Current().Find("LoadingScreen")->ShownSelf());
    EXPECT_TRUE(Current().Find("PlayerAnim")->ShownSelf());
}

// The menu as left from the pause panel: frozen clock, the old run's counters.
TEST_F(StartGameBTNTest, StartGameStartsAFreshRunBehindTheLoadingScreen) {
    engine.Stored().SetInt("Total Score", 500);
    engine.LoadSceneNow(2);
    MidRun(40, 7, 500);
    SetTimeScale(0);
    Frames(30);
    const double frozenAt = engine.GetClock().GameTime();

    Get<StartGameBTN>("StartButton").StartGame();
    EXPECT_TRUE(Played("start"));
    EXPECT_EQ(ads->hides, std::vector<bool>{false});  // hidden, kept
    EXPECT_TRUE(Current().Find("LoadingScreen")->ShownSelf());
    EXPECT_FALSE(Current().Find("PlayerAnim")->ShownSelf());
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 500);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(engine.GetClock().GameTime(), frozenAt);
    // The load was ready at its first check, so the routine ended inside StartGame.
    EXPECT_EQ(Current().RunningRoutines(), 0u);
    EXPECT_EQ(SceneNumber(), 2);

    Frames();
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(made, (std::vector<int>{2, 1}));
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames(10);
    EXPECT_GT(engine.GetClock().GameTime(), frozenAt);
}

}  // namespace
}  // namespace flowtest
