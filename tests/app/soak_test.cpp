// A soak: the whole game played at random for a stretch of game time, headless, through
// every scene: running, jumping and firing, pausing, dying and restarting, the main menu's
// purchases, switches and videos. It must end normally (under the sanitizers: with no
// report and no leak) and say its peak memory.
//
// BR_SOAK_MINUTES sets the minutes of game time (default 0.5; CI runs 3 under the
// sanitizers; the long form is 60, with 10 for the peak at ten minutes).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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
    {"HEROSCRIPT.RightButtonDown", 30}, {"HEROSCRIPT.LeftButtonDown", 12}, {"HEROSCRIPT.Stop", 15},
    {"HEROSCRIPT.OnClickJump", 20},     {"Weapon.FireButtonDown", 25},     {"PauseBTN.PauseButtonDown", 2},
    {"PauseBTN.ResumeButtonDown", 4},   {"RestartButton.RestartGame", 2}, {"MainMenubtn.MainMenu", 1},
    {"StartGameBTN.StartGame", 3},    {"Reward2xCoinsAd.ShowRewardedVideo", 1},
    {"RewardedVideoAd.ShowRewardedVideo", 1}, {"WeaponChanger.buyShipGun", 1}, {"WeaponChanger.buyFireGun", 1},
    {"WeaponChanger.buyAGRGun", 1},     {"WeaponChanger.buyRocketRGun", 1}, {"WeaponChanger.buyMine", 1},
    {"WeaponChanger.buyMiniGun", 1},    {"WeaponChanger.buyLaseriGun", 1}, {"WeaponChanger.Settings", 1},
    {"WeaponChanger.Apllysettings", 1}, {"WeaponChanger.ToggleMusic", 1, true},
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

TEST(Soak, RandomPlayThroughEverySceneEndsCleanly) {
    const long long frames = static_cast<long long>(Minutes() * 60 * 60);  // 60 frames a second
    ASSERT_GT(frames, 0);
    std::string pattern = (fs::temp_directory_path() / "botrush-soak-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const fs::path input = dir / "play.json", err = dir / "stderr", dump = dir / "dump.json";
    std::ofstream(input) << RandomPlay(frames, 2026);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string framesArg = std::to_string(frames), data = dir.string(), in = input.string(),
                          dumpArg = dump.string();
        freopen("/dev/null", "w", stdout);
        freopen(err.c_str(), "w", stderr);
        execl(BR_BINARY, BR_BINARY, "--headless", "--frames", framesArg.c_str(), "--seed", "7", "--data-dir",
              data.c_str(), "--input", in.c_str(), "--dump", dumpArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    std::ifstream errIn(err);
    const std::string messages((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    nlohmann::json final;
    if (std::ifstream d(dump); d) final = nlohmann::json::parse(d, nullptr, false)["final"];
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << messages;
    EXPECT_EQ(WEXITSTATUS(status), 0) << messages;
    EXPECT_EQ(messages.find("Sanitizer"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("runtime error"), std::string::npos) << messages;
    ASSERT_TRUE(final.is_object()) << "no dump";
    std::cout << "[ soak ] " << Minutes() << " minutes of game time (" << frames << " frames), "
              << final["statics"]["HEROSCRIPT.advCount"] << " deaths, shop level " << final["store"]["isShipGunSold"]
              << ", ended in scene " << final["scene"] << "; peak memory " << usage.ru_maxrss / 1024 << " MB\n";
}

}  // namespace
