#include "menus/StartGameBTN.h"

#include <ostream>
#include <vector>

#include "platform/program/runner.h"
#include "tests/menus/flow_fixture.h"
#include "tests/menus/shipped_scenes_fixture.h"
#include "tests/support/frames.h"
#include "tests/support/play_input.h"

namespace flowtest {
namespace {

using StartGameBTNTest = FlowFixture;

// Plays input as a finger makes it and notes what each frame draws of the main menu.
class MenuWatch : public br::InputPlayer {
public:
    using InputPlayer::InputPlayer;
    struct Drawn {
        int scene;
        bool title = false, loadingScreen = false, heroPreview = false;
        bool operator==(const Drawn&) const = default;
        friend void PrintTo(const Drawn& d, std::ostream* os) {
            *os << "scene " << d.scene << (d.title ? " title" : "") << (d.loadingScreen ? " loading" : "")
                << (d.heroPreview ? " hero" : "");
        }
    };
    std::vector<Drawn> drawn;
    void Draw(br::Engine& e) override {
        br::Scene& s = e.CurrentScene();
        Drawn d{s.Number()};
        if (s.Number() == 2) {
            d.title = s.Find("Logo")->Shown();
            d.loadingScreen = s.Find("LoadingScreen")->Shown();
            d.heroPreview = s.Find("PlayerAnim")->Shown();
        }
        drawn.push_back(d);
    }
};

using ShippedMenu = ShippedScenes;

// The main menu as it ships is first drawn with its title and the hero, the loading screen
// away. A tap on the start button where it is drawn covers the menu with the loading screen,
// the hero gone, in the frame that loads the level; the next frame draws the level.
TEST_F(ShippedMenu, TheStartButtonShowsTheLoadingScreenUntilTheLevelIsThere) {
    engine.LoadSceneNow(2);
    const br::Vec2 start = brtest::CentreOf(engine, *engine.CurrentScene().Find("StartButton"));
    MenuWatch watch(br::ParseInput(brtest::Tap(start, engine.FrameNumber() + 1).dump(), "finger"));
    engine.SetHooks(&watch);
    brtest::RunFrames(engine, 3);
    engine.SetHooks(nullptr);
    using D = MenuWatch::Drawn;
    EXPECT_EQ(watch.drawn, (std::vector<D>{{2, true, false, true}, {2, true, true, false}, {1}}));
    ASSERT_EQ(engine.CurrentScene().Number(), 1);
    EXPECT_TRUE(engine.CurrentScene().FindWithTag("Player"));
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
