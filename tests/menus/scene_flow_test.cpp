// The game's own scene files, played through their buttons as a player would tap them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/desktop/input_router.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "platform/program/runner.h"
#include "platform/services/app.h"
#include "platform/services/store.h"
#include "tests/menus/shipped_scenes_fixture.h"
#include "tests/support/files.h"

namespace {

struct SceneFlowTest : ShippedScenes {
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
    bool Shown(const char* path) { return Obj(path).Shown(); }
    // Playing: the pause button and the controls; paused: the panel and its three buttons.
    void ExpectPaused(bool paused) {
        for (const char* o : {"PauseButton", "leftbtn", "rightbtn", "jumpbtn", "firebtn"})
            EXPECT_EQ(Shown(o), !paused) << o;
        for (const char* o : {"PausePanel", "ResumeButton", "restartButton", "mainmenuButton"})
            EXPECT_EQ(Shown(o), paused) << o;
        EXPECT_EQ(TimeScale(), paused ? 0.0f : 1.0f);
    }
    void StartLevel() {
        engine.LoadSceneNow(1);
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
    Frames();
    ExpectPaused(false);
}

// Input files play their events in the input step of the frame, as a player's taps do.
// Records what the drawing step would show: the scene and the shown state of a few objects.
class DrawWatch : public br::InputPlayer {
public:
    using InputPlayer::InputPlayer;
    struct Seen {
        int scene;
        bool loadingScreen = false, pausePanel = false, blast = false;
    };
    std::vector<Seen> drawn;
    void Draw(br::Engine& e) override {
        br::Scene& s = e.CurrentScene();
        Seen seen{s.Number()};
        if (br::SceneObject* o = s.Find("LoadingScreen")) seen.loadingScreen = o->Shown();
        if (br::SceneObject* o = s.Find("PausePanel")) seen.pausePanel = o->Shown();
        seen.blast = s.FindWithTag("BOOM") || s.FindWithTag("MineExplCircle") || s.FindWithTag("REDBOTEXPL");
        drawn.push_back(seen);
    }
};

// A scene's first frame meets it ready: a pause pressed at once stays paused and can be
// resumed, a direction pressed at once walks the hero, whether the level was loaded at
// start, by the menu's start button or by a restart.
TEST_F(SceneFlowTest, InputInTheFirstFrameOfTheLevelMeetsItReady) {
    struct Press {
        int frame;  // frames after the case's start
        const char* action;
        const char* object;
    };
    // Plays the presses from the next frame on; frames count from the start of the run.
    auto play = [&](std::vector<Press> presses, int frames) {
        nlohmann::json events = nlohmann::json::array();
        for (const Press& p : presses)
            events.push_back({{"frame", engine.FrameNumber() + p.frame}, {p.action, p.object}});
        br::InputPlayer player(br::ParseInput(events.dump(), "in.json"));
        engine.SetHooks(&player);
        Frames(frames);
        engine.SetHooks(nullptr);
        EXPECT_EQ(player.EventsLeft(), 0u);
    };
    const struct {
        const char* name;
        int scene;
        std::vector<Press> presses;  // the last one lands in the level's first frame
    } cases[] = {
        {"level loaded at start", 1, {{0, "click", "PauseButton"}}},
        {"after restart", 1, {{3, "click", "PauseButton"}, {4, "click", "restartButton"}, {5, "click", "PauseButton"}}},
        {"from the main menu", 2, {{0, "click", "StartButton"}, {1, "click", "PauseButton"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.LoadSceneNow(c.scene);
        play(c.presses, 10);
        ASSERT_EQ(SceneNumber(), 1);
        ExpectPaused(true);
        Tap("ResumeButton");
        ExpectPaused(false);
    }

    engine.LoadSceneNow(1);
    br::SceneObject& hero = Obj("Hero");
    const float x0 = hero.Position().x;
    play({{0, "down", "leftbtn"}, {30, "up", "leftbtn"}}, 32);
    EXPECT_LT(hero.Position().x, x0 - 1);
    EXPECT_LT(hero.Right().x, 0);  // turned to the left
}

// A scene is first drawn in its first frame, already activated: the main menu without its
// loading screen, the level without its pause panel and blast circles. The frame that asks
// for a load draws the old scene one last time: the main menu behind the loading screen
// that its start button showed.
TEST_F(SceneFlowTest, TheFirstDrawingOfASceneShowsItActivated) {
    engine.LoadSceneNow(0);
    DrawWatch watch(
        br::ParseInput(R"([{"frame": 1, "click": "PlayButton"}, {"frame": 3, "click": "StartButton"}])", "in.json"));
    engine.SetHooks(&watch);
    Frames(6);
    engine.SetHooks(nullptr);
    ASSERT_EQ(SceneNumber(), 1);
    std::vector<int> scenes;
    std::vector<bool> loading;
    for (const auto& seen : watch.drawn) {
        scenes.push_back(seen.scene);
        loading.push_back(seen.loadingScreen);
        EXPECT_FALSE(seen.pausePanel) << "scene " << seen.scene;
        EXPECT_FALSE(seen.blast) << "scene " << seen.scene;
    }
    EXPECT_EQ(scenes, (std::vector<int>{0, 0, 2, 2, 1, 1}));
    EXPECT_EQ(loading, (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(SceneFlowTest, PauseAndResumeByTapAndByKey) {
    StartLevel();
    Tap("PauseButton");
    ExpectPaused(true);
    Tap("ResumeButton");
    ExpectPaused(false);

    // Escape pauses on its release and only the next press resumes: the resume button,
    // which shares the key, is not yet showing when the key goes down.
    br::InputRouter keys;
    for (const bool paused : {true, false, true}) {
        keys.KeyDown("Escape", engine.CurrentScene());
        keys.KeyUp("Escape");
        Frames();
        ExpectPaused(paused);
    }
}

TEST_F(SceneFlowTest, DeathPanelRestartStartsAFreshRun) {
    StartLevel();
    ScoreScript::coinsValue = 6;
    KillsScript::killsValue = 2;
    Obj("Hero").Get<HEROSCRIPT>()->Die();
    Frames(200);  // the death freeze comes 3 s later
    ASSERT_EQ(TimeScale(), 0.0f);
    const br::Scene* old = &engine.CurrentScene();

    Tap("DeathRestartButton");
    EXPECT_NE(&engine.CurrentScene(), old);
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 6);  // banked at the death
    Frames();
    EXPECT_TRUE(Shown("Hero"));
    EXPECT_FALSE(Shown("deathborder"));
    ExpectPaused(false);
}

TEST_F(SceneFlowTest, MainMenuFromThePausePanelStandsStillUntilStart) {
    StartLevel();
    ScoreScript::coinsValue = 6;
    KillsScript::killsValue = 2;
    Tap("PauseButton");
    Tap("mainmenuButton");
    ASSERT_EQ(SceneNumber(), 2);
    const double t = engine.GetClock().GameTime();
    Frames(30);
    EXPECT_EQ(engine.GetClock().GameTime(), t);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(ScoreScript::coinsValue, 6);
    EXPECT_EQ(KillsScript::killsValue, 2);

    Tap("StartButton");
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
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

// The program itself, from the title, driven by an input file: play, start, pause, resume.
TEST(SceneFlowProgram, HeadlessRunFromTheTitleToThePauseAndBack) {
    namespace fs = std::filesystem;
    const brtest::TempDir tmp{"flow"};
    const fs::path& dir = tmp.path;
    const fs::path dump = dir / "dump.json", err = dir / "stderr";
    const std::string cmd = std::string(BR_BINARY) + " --headless --frames 40 --assets " BR_SOURCE_DIR "/assets" +
                            " --data-dir " + dir.string() +
                            " --input " BR_SOURCE_DIR "/tests/fixtures/menus_play_to_pause.json --dump " +
                            dump.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << brtest::Slurp(err);

    const nlohmann::json d = nlohmann::json::parse(brtest::Slurp(dump));
    ASSERT_EQ(d["snapshots"].size(), 3u);
    const auto& level = d["snapshots"][0];
    EXPECT_EQ(level["scene"], 1);
    EXPECT_EQ(level["timeScale"], 1.0);
    EXPECT_EQ(level["statics"]["ScoreScript.coinsValue"], 0);
    EXPECT_EQ(level["statics"]["KillsScript.killsValue"], 0);
    EXPECT_EQ(d["snapshots"][1]["timeScale"], 0.0);
    EXPECT_EQ(d["snapshots"][2]["timeScale"], 1.0);
    EXPECT_GT(d["snapshots"][2]["gameTime"].get<double>(), d["snapshots"][1]["gameTime"].get<double>());
}

}  // namespace
