// The shop as the program plays it: from the title through the menu into the level, and the
// stored values across a restart and a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/program/runner.h"
#include "platform/services/store.h"
#include "tests/program_run.h"
#include "tests/support/counters.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;

// From the title with a stored bank of 28,000: play, seven taps on the buy buttons in shop
// order, start. The level's portal then draws from all nine pickups. The taps go in through
// the input player, as a headless run's input file plays them.
TEST(ShopInPlay, FromTheTitleTheBankBuysAllSevenAndThePortalOffersAllNine) {
    brtest::ResetScoreCounters();
    br::EngineOptions o;
    o.assetsDir = BR_SOURCE_DIR "/assets";
    o.seed = 7;
    br::Engine engine(o);
    std::vector<std::string> reports;
    engine.reporter = [&](const std::string& m) { reports.push_back(m); };
    br::InstallSceneFiles(engine, o.assetsDir);
    engine.Stored().SetInt("Total Score", 28000);

    json input = json::array({{{"frame", 0}, {"click", "PlayButton"}}});
    for (int i = 0; i < 7; ++i) input.push_back({{"frame", 2 + i}, {"click", "BuyButton" + std::to_string(i)}});
    input.push_back({{"frame", 10}, {"snapshot", "bought"}});
    input.push_back({{"frame", 10}, {"click", "StartButton"}});
    br::InputPlayer player(br::ParseInput(input.dump(), "input"));
    engine.SetHooks(&player);
    engine.LoadSceneNow(0);
    for (int f = 0; f < 12 && !(engine.HasScene() && engine.CurrentScene().Number() == 1); ++f)
        engine.RunFrame(1.0f / 60);
    engine.SetHooks(nullptr);

    ASSERT_EQ(player.Snapshots().size(), 1u);
    const auto menu = player.Snapshots()[0];
    EXPECT_EQ(menu["scene"], 2);
    EXPECT_EQ(menu["store"]["Total Score"], 0);
    EXPECT_EQ(menu["store"]["isShipGunSold"], 7);
    EXPECT_EQ(menu["store"]["BUTTONS"], 7);
    ASSERT_EQ(engine.CurrentScene().Number(), 1);

    // The level without its bots, the hero well away from the portal, so that the draws
    // go on undisturbed.
    br::Scene& level = engine.CurrentScene();
    level.Find("Spawners")->SetShown(false);
    while (br::SceneObject* bot = level.FindWithTag("BOT")) bot->SetShown(false);
    level.FindWithTag("Player")->SetPosition({-12, 0.8f, 0});
    const char* pickups[] = {"PickupGUN1", "PickupGUN2",  "PickupGUN3",     "PickupGUN4", "PickupGUN5",
                             "PickupGUN6", "PickupMINE7", "PickupGranade8", "PickupGUN9"};
    std::set<std::string> seen;
    for (int f = 0; f < 60 * 7 * 80 && seen.size() < 9; ++f) {
        engine.RunFrame(1.0f / 60);
        for (const char* p : pickups)
            if (level.Find(p)->ShownSelf()) seen.insert(p);
    }
    EXPECT_EQ(seen, std::set<std::string>(pickups, pickups + 9))
        << engine.GetClock().GameTime() << " s, time scale " << engine.GetClock().TimeScale();
    EXPECT_EQ(reports, std::vector<std::string>{});
}

// The nickname and the two switches, set in one session, show in the next: the switch that
// was turned off is off on the title screen already, before the menu sets it.
TEST(ShopProgram, NicknameAndSwitchesShowAfterARestart) {
    TempDir dir{"shop"};
    const fs::path first = dir / "first.json";
    Write(first, R"([
        {"frame": 1, "click": "SettingsButton"},
        {"frame": 2, "type": "NicknameInput", "text": "Ann"},
        {"frame": 3, "click": "MusicToggle"},
        {"frame": 4, "click": "OkButton"}])");
    const auto run1 = brtest::RunBotrush(dir, "--headless --scene 2 --frames 8 --input " + first.string());
    ASSERT_EQ(run1.code, 0) << run1.err;

    const fs::path second = dir / "second.json";
    Write(second, R"([
        {"frame": 0, "snapshot": "title"},
        {"frame": 0, "click": "PlayButton"}])");
    const fs::path dump = dir.path / "dump.json";
    const auto run2 =
        brtest::RunBotrush(dir, "--headless --frames 3 --input " + second.string() + " --dump " + dump.string());
    ASSERT_EQ(run2.code, 0) << run2.err;
    const json d = json::parse(Slurp(dump));
    EXPECT_EQ(d["snapshots"][0]["scene"], 0);
    EXPECT_EQ(d["snapshots"][0]["mixer"], json({{"Music", -80.0}, {"Effects", 0.0}}));
    const json& menu = d["final"];
    EXPECT_EQ(menu["scene"], 2);
    EXPECT_EQ(menu["mixer"], json({{"Music", -80.0}, {"Effects", 0.0}}));
    std::map<std::string, json> byPath;
    for (const json& obj : menu["objects"]) byPath[obj["path"]] = obj;
    EXPECT_EQ(byPath["Shop/SoundSwitches/MusicToggle"]["components"]["Toggle"]["isOn"], false);
    EXPECT_EQ(byPath["Shop/SoundSwitches/EffectsToggle"]["components"]["Toggle"]["isOn"], true);
    EXPECT_EQ(byPath["PilotPanel/Nickname"]["components"]["TextLabel"]["text"], "Ann");
}

// A purchase is on disk within a frame of the tap: a kill one second later loses nothing.
// The window runs at its real pace (the dummy video driver), the way a player's does.
TEST(ShopProgram, APurchaseSurvivesAKillOneSecondAfterTheTap) {
    TempDir dir{"shop"};
    {
        br::Store s((dir.path / "data").string());
        s.SetInt("Total Score", 3000);
        ASSERT_TRUE(s.Save());
    }
    const fs::path input = dir / "buy.json";
    Write(input, R"([{"frame": 1, "click": "BuyButton0"}])");
    const std::string binary = BR_BINARY;
    const std::string assets = BR_SOURCE_DIR "/assets";
    const std::string data = (dir.path / "data").string();
    const std::string errFile = (dir.path / "stderr").string();
    auto spawn = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {binary, "--assets", assets, "--data-dir", data, "--scene", "2"});
        return brtest::StartProgram(std::move(args), errFile);
    };
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // How long this build takes to show its first frames, so that the kill comes a second
    // after the tap however slow the build (sanitizers) is.
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = spawn({"--frames", "2"});
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto startup = std::chrono::steady_clock::now() - t0;
    ASSERT_EQ(br::Store(data).GetInt("isShipGunSold"), 0) << "nothing is bought without a tap";

    pid = spawn({"--input", input.string()});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(startup + std::chrono::seconds(1));
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended by itself: " << Slurp(errFile);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    br::Store after(data);
    EXPECT_EQ(after.LoadProblem(), "");
    EXPECT_EQ(after.GetInt("Total Score"), 2000);
    EXPECT_EQ(after.GetInt("isShipGunSold"), 1);
    EXPECT_EQ(after.GetInt("BUTTONS"), 1);
}

}  // namespace
