#include "menus/PauseBTN.h"

#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

struct PauseBTNTest : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        engine.LoadSceneNow(1);
        Frames();
    }
    // Playing: pause button and controls shown, the panel hidden. Paused: the reverse.
    void ExpectLayout(bool paused) {
        for (const char* o : {"PauseButton", "LeftButton", "RightButton", "JumpButton", "FireButton"})
            EXPECT_EQ(ShownSelf(o), !paused) << o;
        for (const char* o : {"ResumeButton", "PausePanel", "PauseRestartButton", "PauseMenuButton"})
            EXPECT_EQ(ShownSelf(o), paused) << o;
    }
};

TEST_F(PauseBTNTest, TheLevelOpensInThePlayingLayout) { ExpectLayout(false); }

// Each press sets its whole layout whatever went before, so a second press changes nothing.
TEST_F(PauseBTNTest, PauseStopsTheClockAndResumeRestartsIt) {
    PauseBTN& pause = Get<PauseBTN>("Pause");
    Click("PauseButton");
    ExpectLayout(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    const double t = GameTime();
    Frames(30);
    EXPECT_EQ(GameTime(), t);
    pause.PauseButtonDown();
    ExpectLayout(true);

    Click("ResumeButton");
    ExpectLayout(false);
    EXPECT_EQ(TimeScale(), 1.0f);
    pause.ResumeButtonDown();
    ExpectLayout(false);
    Frames(30);
    EXPECT_GT(GameTime(), t);
}

// Slow time is not remembered: resume always comes back at normal pace.
TEST_F(PauseBTNTest, ResumeFromSlowTimeComesBackAtNormalPace) {
    SetTimeScale(0.5f);
    Click("PauseButton");
    Click("ResumeButton");
    EXPECT_EQ(TimeScale(), 1.0f);
}

// The handlers do not look at the hero: after the death freeze, pause and resume bring
// the controls back and the clock to 1.
TEST_F(PauseBTNTest, PauseAndResumeAfterTheDeathFreeze) {
    Get<HEROSCRIPT>("Hero").Die();
    Frames(200);  // past the 3 s freeze
    ASSERT_EQ(TimeScale(), 0.0f);
    for (const char* o : {"LeftButton", "RightButton", "JumpButton", "FireButton"}) ASSERT_FALSE(ShownSelf(o));

    Click("PauseButton");
    ExpectLayout(true);
    Click("ResumeButton");
    ExpectLayout(false);
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PauseBTNTest, RestartFromThePausePanelStartsAFreshRun) {
    MidRun(25, 6, 100);
    Click("PauseButton");
    Click("PauseRestartButton");
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames();
    EXPECT_EQ(made, (std::vector<int>{1, 1}));
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 100);
    Frames();  // the new level's activation
    ExpectLayout(false);
}

// The menu keeps the pause's frozen clock, and the old run's counters, until a run starts.
TEST_F(PauseBTNTest, MainMenuFromThePausePanelStaysFrozenUntilStart) {
    MidRun(25, 6, 100);
    Click("PauseButton");
    Click("PauseMenuButton");
    Frames();
    ASSERT_EQ(SceneNumber(), 2);
    const double t = GameTime();
    Frames(60);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(GameTime(), t);
    EXPECT_EQ(ScoreScript::coinsValue, 25);
    EXPECT_EQ(KillsScript::killsValue, 6);

    Get<StartGameBTN>("StartButton").StartGame();
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames();
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    Frames();
    ExpectLayout(false);
}

}  // namespace
}  // namespace flowtest
