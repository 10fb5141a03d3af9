// The save survives the program being killed at any moment. The game runs headless with
// input that saves often (seven purchases in the main menu, then a death in the level
// every few seconds of game time), and is killed with SIGKILL at a random moment; each
// round goes on from the save the one before left. After every kill the save must be whole
// and parse, and the player's progress must never go backwards: neither the shop level nor
// the bank together with what the purchases cost.
//
// BR_KILL_ROUNDS sets the number of kills (default 12; the long form runs 1000), and
// BR_KILL_BINARY the program to run (default: the one built with the tests).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/services/store.h"

namespace br {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Buys what the bank allows, starts a run, then dies and restarts over and over.
std::string InputThatSavesOften() {
    std::string events = "[";
    auto add = [&](long long frame, const std::string& action) {
        events += (events.size() > 1 ? ",\n" : "") + std::string("{\"frame\": ") + std::to_string(frame) + ", " + action + "}";
    };
    for (int k = 0; k < 7; ++k) add(5 + 10 * k, "\"click\": \"BuyButton" + std::to_string(k) + "\"");
    add(80, "\"click\": \"StartButton\"");
    for (int death = 0; death < 60; ++death) {
        const long long at = 120 + 200LL * death;
        add(at, "\"move\": \"Hero\", \"to\": [11, 0.8]");  // over the first gap
        add(at + 150, "\"click\": \"DeathRestartButton\"");
    }
    return events + "]";
}

// The file's inode and modification time: a save renames a new file into place.
std::pair<ino_t, long long> LastWrite(const fs::path& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// What the shop level's purchases cost in all: 1000 + 2000 + ... for each weapon bought.
long long PaidFor(int shopLevel) { return 500LL * shopLevel * (shopLevel + 1); }

int Rounds() {
    const char* env = std::getenv("BR_KILL_ROUNDS");
    return env ? std::max(1, std::atoi(env)) : 12;
}

const char* Binary() {
    const char* env = std::getenv("BR_KILL_BINARY");
    return env ? env : BR_BINARY;
}

TEST(StoreUnderKill, TheSaveIsAlwaysWholeAndProgressNeverGoesBackwards) {
    std::string pattern = (fs::temp_directory_path() / "botrush-kill-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const fs::path input = dir / "input.json";
    std::ofstream(input) << InputThatSavesOften();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> killAfterMs(20, 1500);

    const int rounds = Rounds();
    int chainRound = 0, saves = 0;
    long long lastWealth = 0;
    int lastLevel = 0;
    const fs::path data = dir / "data";
    for (int round = 0; round < rounds; ++round) {
        if (chainRound == 0) {  // a new player every 25 rounds, with the coins for the whole shop
            fs::remove_all(data);
            fs::create_directories(data);
            std::ofstream(data / "store.json") << R"({"version": 1, "values": {"Total Score": 28000}})";
            lastWealth = 28000;
            lastLevel = 0;
        }
        chainRound = (chainRound + 1) % 25;
        const std::string before = Slurp(data / "store.json");
        const auto writtenBefore = LastWrite(data / "store.json");

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string dataArg = data.string(), inputArg = input.string();
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(Binary(), Binary(), "--headless", "--scene", "2", "--frames", "20000", "--data-dir",
                  dataArg.c_str(), "--input", inputArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "could not run " << Binary();

        SCOPED_TRACE("round " + std::to_string(round));
        const std::string text = Slurp(data / "store.json");
        std::map<std::string, Store::Value, std::less<>> values;
        ASSERT_EQ(Store::Parse(text, values), "") << text;
        for (const auto& e : fs::directory_iterator(data))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "a save was set aside";
        Store store(data.string());
        ASSERT_EQ(store.LoadProblem(), "");
        const int level = store.GetInt("isShipGunSold");
        const long long wealth = store.GetInt("Total Score") + PaidFor(level);
        EXPECT_GE(level, lastLevel);
        EXPECT_GE(wealth, lastWealth) << "bank " << store.GetInt("Total Score") << " at shop level " << level;
        // A save writes a new file even when the values are the ones already on disk (a death
        // that banked nothing), so the file's identity tells a save, not its text.
        saves += text != before || LastWrite(data / "store.json") != writtenBefore;
        lastLevel = level;
        lastWealth = wealth;
    }
    fs::remove_all(dir);
    // Most rounds must have saved something before the kill, or the test proves little.
    EXPECT_GT(saves, rounds / 3) << saves << " of " << rounds << " rounds saved";
    std::cout << "[ kills ] " << rounds << " kills, " << saves << " of them after a new save\n";
}

}  // namespace
}  // namespace br
