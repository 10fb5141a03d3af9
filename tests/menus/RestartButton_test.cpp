#include "menus/RestartButton.h"

#include <nlohmann/json.hpp>

#include "tests/menus/flow_fixture.h"
#include "tests/program_run.h"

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

// The real program on the shipped level: the hero falls onto the kill line, and the death
// panel's restart is tapped in the very frame his death freeze comes due. The new run must
// not inherit the freeze.
namespace restartrace {
namespace {

using json = nlohmann::json;

json RunLevel(const json& events, int frames) {
    brtest::TempDir dir;
    brtest::Write(dir / "input.json", events.dump());
    const auto r = brtest::RunBotrush(dir, "--headless --scene 1 --frames " + std::to_string(frames) + " --input " +
                                               (dir / "input.json") + " --dump " + (dir / "dump.json"));
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(brtest::Slurp(dir / "dump.json"), nullptr, false);
}

TEST(RestartAtTheFreeze, ARestartTappedAsTheFreezeComesDueStartsTheNewRunAtNormalPace) {
    json events = json::array({{{"frame", 5}, {"move", "Hero"}, {"to", {10, -7.5}}}});
    for (int f = 100; f < 400; ++f) events.push_back({{"frame", f}, {"snapshot", std::to_string(f)}});
    const json before = RunLevel(events, 400);
    int freezeFrame = -1;  // the frame (counted from 0) in which the clock stopped
    for (const json& s : before["snapshots"])
        if (s["timeScale"] == 0) {
            freezeFrame = s["frame"].get<int>() - 1;
            break;
        }
    ASSERT_GT(freezeFrame, 100) << "the hero never froze";

    json restart = json::array({{{"frame", 5}, {"move", "Hero"}, {"to", {10, -7.5}}},
                                {{"frame", freezeFrame}, {"click", "DeathRestartButton"}},
                                {{"frame", freezeFrame + 30}, {"snapshot", "new run"}}});
    const json after = RunLevel(restart, freezeFrame + 60);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["final"]["timeScale"], 1);
    EXPECT_GT(after["final"]["gameTime"].get<double>(), after["snapshots"][0]["gameTime"].get<double>());
}

}  // namespace
}  // namespace restartrace
