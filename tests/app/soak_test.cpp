// A soak: the whole game played at random for a stretch of game time, headless, through
// every scene: running, jumping and firing, pausing, dying and restarting, the main menu's
// purchases, switches and videos. It must end normally (under the sanitizers: with no
// report and no leak) and say its peak memory.
//
// BR_SOAK_MINUTES sets the minutes of game time (default 0.5; CI runs 3 under the
// sanitizers; the long form is 60, which also tells the peak after 10).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "tests/program_run.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Handlers a player reaches through the game's buttons, with how often each is pressed.
// Each reaches only the shown instances in the scene of the moment, like a press would.
// The title's play button is clicked once; nothing leads back to the title.
struct Press {
    const char* call;
    int weight;
    bool isSwitch = false;
};
const Press kPresses[] = {
    {"HEROSCRIPT.RightButtonDown", 30},
    {"HEROSCRIPT.LeftButtonDown", 12},
    {"HEROSCRIPT.Stop", 15},
    {"HEROSCRIPT.OnClickJump", 20},
    {"Weapon.FireButtonDown", 25},
    {"PauseBTN.PauseButtonDown", 2},
    {"PauseBTN.ResumeButtonDown", 4},
    {"RestartButton.RestartGame", 2},
    {"MainMenubtn.MainMenu", 1},
    {"StartGameBTN.StartGame", 3},
    {"Reward2xCoinsAd.ShowRewardedVideo", 1},
    {"RewardedVideoAd.ShowRewardedVideo", 1},
    {"WeaponChanger.buyShipGun", 1},
    {"WeaponChanger.buyFireGun", 1},
    {"WeaponChanger.buyAGRGun", 1},
    {"WeaponChanger.buyRocketRGun", 1},
    {"WeaponChanger.buyMine", 1},
    {"WeaponChanger.buyMiniGun", 1},
    {"WeaponChanger.buyLaseriGun", 1},
    {"WeaponChanger.Settings", 1},
    {"WeaponChanger.Apllysettings", 1},
    {"WeaponChanger.ToggleMusic", 1, true},
    {"WeaponChanger.ToggleSoundEffects", 1, true},
};

std::string RandomPlay(long long frames, unsigned seed) {
    std::mt19937 rng(seed);
    int total = 0;
    for (const Press& p : kPresses) total += p.weight;
    std::uniform_int_distribution<int> pick(0, total - 1), gap(1, 12), coin(0, 1);
    std::ostringstream out;
    out << R"([{"frame": 1, "click": "PlayButton"})";  // from the title to the main menu, once
    for (long long f = gap(rng); f < frames; f += gap(rng)) {
        int r = pick(rng);
        const Press* p = kPresses;
        while (r >= p->weight) r -= (p++)->weight;
        out << ",\n{\"frame\": " << f << ", \"call\": \"" << p->call << "\"";
        if (p->isSwitch) out << ", \"arg\": " << (coin(rng) ? "true" : "false");
        out << "}";
    }
    out << "]";
    return out.str();
}

double Minutes() {
    const char* env = std::getenv("BR_SOAK_MINUTES");
    return env ? std::atof(env) : 0.5;
}

// One run of the program on the play, cut after `frames` frames.
struct SoakRun {
    int status = 0;
    long peakMegabytes = 0;
    std::string messages;
    nlohmann::json final;
};

SoakRun RunFor(const fs::path& dir, const fs::path& input, long long frames) {
    const fs::path err = dir / "stderr", dump = dir / "dump.json", data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    SoakRun run;
    const pid_t pid =
        brtest::StartProgram({BR_BINARY, "--headless", "--frames", std::to_string(frames), "--seed", "7", "--data-dir",
                              data.string(), "--input", input.string(), "--dump", dump.string()},
                             err.string());
    rusage usage{};
    if (pid < 0 || wait4(pid, &run.status, 0, &usage) != pid) return run;
    run.peakMegabytes = usage.ru_maxrss / 1024;
    run.messages = brtest::Slurp(err);
    if (std::ifstream d(dump); d) run.final = nlohmann::json::parse(d, nullptr, false)["final"];
    return run;
}

// The play runs twice, cut after a sixth of it and whole: memory that grew with game time
// would show as a higher peak at the end (the input itself, read whole at the start, is in
// both peaks alike).
TEST(Soak, RandomPlayThroughEverySceneEndsCleanly) {
    const long long frames = static_cast<long long>(Minutes() * 60 * 60);  // 60 frames a second
    ASSERT_GT(frames, 5);
    const brtest::TempDir tmp{"soak"};
    const fs::path& dir = tmp.path;
    const fs::path input = dir / "play.json";
    std::ofstream(input) << RandomPlay(frames, 2026);

    long peaks[2] = {0, 0};
    for (int whole = 0; whole < 2; ++whole) {
        const long long cut = whole ? frames : frames / 6;
        SCOPED_TRACE(std::to_string(cut) + " frames");
        const SoakRun run = RunFor(dir, input, cut);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.messages;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.messages;
        EXPECT_EQ(run.messages.find("Sanitizer"), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("runtime error"), std::string::npos) << run.messages;
        ASSERT_TRUE(run.final.is_object()) << "no dump";
        peaks[whole] = run.peakMegabytes;
        if (whole)
            std::cout << "[ soak ] " << Minutes() << " minutes of game time (" << frames << " frames), "
                      << run.final["statics"]["HEROSCRIPT.advCount"] << " deaths, shop level "
                      << run.final["store"]["isShipGunSold"] << ", ended in scene " << run.final["scene"] << "\n";
    }
    std::cout << "[ soak ] peak memory " << peaks[0] << " MB after " << Minutes() / 6 << " minutes, " << peaks[1]
              << " MB after " << Minutes() << "\n";
}

}  // namespace
