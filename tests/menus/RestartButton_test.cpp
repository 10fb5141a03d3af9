#include "menus/RestartButton.h"

#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

using RestartButtonTest = FlowFixture;

// Whatever pace the level was left at (paused, the death freeze, slow time), the new run
// starts at 1 with empty counters, and the bank keeps what the death banked.
TEST_F(RestartButtonTest, RestartGameStartsAFreshRunAtNormalPace) {
    for (const float pace : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(pace);
        engine.LoadSceneNow(1);
        br::Scene* old = &Current();
        Current().Find("DeathRestartButton")->SetName("OldRestartButton");  // marks the old scene
        MidRun(12, 5, 300);
        SetTimeScale(pace);

        Get<RestartButton>("OldRestartButton").RestartGame();
        EXPECT_EQ(KillsScript::killsValue, 0);
        EXPECT_EQ(ScoreScript::coinsValue, 0);
        EXPECT_EQ(TimeScale(), 1.0f);
        Frames();
        EXPECT_NE(&Current(), old);
        EXPECT_EQ(SceneNumber(), 1);
        EXPECT_NE(Current().Find("DeathRestartButton"), nullptr);
        EXPECT_EQ(Current().Find("OldRestartButton"), nullptr);
        EXPECT_EQ(TotalCoinsValue::totalCoins, 300);
        EXPECT_EQ(TimeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace flowtest
