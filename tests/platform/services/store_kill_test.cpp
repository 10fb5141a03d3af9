// The save survives the program being killed at any moment, and any number of copies of
// the program on one data folder. The game runs headless with input that saves often (seven
// purchases in the main menu, then a death in the level every few seconds of game time),
// and is killed with SIGKILL at random moments. The save must always be whole and parse, and
// the player's progress must never go backwards: neither the shop level nor the bank
// together with what the purchases cost.
//
// BR_KILL_ROUNDS sets the number of kills of the single copy (default 12; the long form runs
// 1000), BR_KILL_SEED the race's moments of kill (default: new ones each run, and the seed is
// printed), and BR_KILL_BINARY the program to run (default: the one built with the tests).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/store.h"
#include "tests/program_run.h"
#include "tests/support/files.h"

namespace br {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using brtest::Slurp;

// Buys what the bank allows, starts a run, then dies and restarts over and over.
std::string InputThatSavesOften() {
    std::string events = "[";
    auto add = [&](long long frame, const std::string& action) {
        events += (events.size() > 1 ? ",\n" : "") + std::string("{\"frame\": ") + std::to_string(frame) + ", " +
                  action + "}";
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

// A new player with the coins for the whole shop.
void NewPlayer(const fs::path& data) {
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "store.json") << R"({"version": 1, "values": {"Total Score": 28000}})";
}

// The file's inode and modification time: a save renames a new file into place.
std::pair<ino_t, long long> LastWrite(const fs::path& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// What the shop level's purchases cost in all: 1000 + 2000 + ... for each weapon bought.
long long PaidFor(int shopLevel) { return 500LL * shopLevel * (shopLevel + 1); }

// The player's progress as a save holds it; it may only grow.
struct Progress {
    int level = 0;
    long long wealth = 28000;
    static Progress Of(const std::map<std::string, Store::Value, std::less<>>& values) {
        auto get = [&](const char* key) {
            auto it = values.find(key);
            const int* v = it == values.end() ? nullptr : std::get_if<int>(&it->second);
            return v ? *v : 0;
        };
        const int level = get("isShipGunSold");
        return {level, get("Total Score") + PaidFor(level)};
    }
    // "" or how `now` went back from this.
    std::string Lost(const Progress& now) const {
        if (now.level < level)
            return "the shop level went from " + std::to_string(level) + " back to " + std::to_string(now.level);
        if (now.wealth < wealth)
            return "the wealth went from " + std::to_string(wealth) + " back to " + std::to_string(now.wealth) +
                   " at shop level " + std::to_string(now.level);
        return "";
    }
};

int Rounds() {
    const char* env = std::getenv("BR_KILL_ROUNDS");
    return env ? std::max(1, std::atoi(env)) : 12;
}

const char* Binary() {
    const char* env = std::getenv("BR_KILL_BINARY");
    return env ? env : BR_BINARY;
}

// A copy of the game, headless on the data folder, its standard error to errFile.
pid_t Launch(const fs::path& data, const fs::path& input, const fs::path& errFile) {
    return brtest::StartProgram({Binary(), "--headless", "--scene", "2", "--frames", "20000", "--data-dir",
                                 data.string(), "--input", input.string()},
                                errFile.string());
}

struct StoreUnderKill : ::testing::Test {
    const brtest::TempDir tmp{"kill"};
    const fs::path& dir = tmp.path;
    const fs::path data = dir / "data", input = dir / "input.json";
    void SetUp() override { brtest::Write(input, InputThatSavesOften()); }
};

TEST_F(StoreUnderKill, TheSaveIsAlwaysWholeAndProgressNeverGoesBackwards) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> killAfterMs(20, 1500);

    const int rounds = Rounds();
    int chainRound = 0, saves = 0;
    Progress last;
    for (int round = 0; round < rounds; ++round) {
        if (chainRound == 0) {  // a new player every 25 rounds
            NewPlayer(data);
            last = Progress();
        }
        chainRound = (chainRound + 1) % 25;
        const std::string before = Slurp(data / "store.json");
        const auto writtenBefore = LastWrite(data / "store.json");

        const pid_t pid = Launch(data, input, "/dev/null");
        ASSERT_GE(pid, 0);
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
        const Progress now = Progress::Of(store.All());
        EXPECT_EQ(last.Lost(now), "");
        // A save writes a new file even when the values are the ones already on disk (a death
        // that banked nothing), so the file's identity tells a save, not its text.
        saves += text != before || LastWrite(data / "store.json") != writtenBefore;
        last = now;
    }
    // Most rounds must have saved something before the kill, or the test proves little.
    EXPECT_GT(saves, rounds / 3) << saves << " of " << rounds << " rounds saved";
    std::cout << "[ kills ] " << rounds << " kills, " << saves << " of them after a new save\n";
}

// Four copies at once on one data folder, each killed at a random moment and replaced by a
// new one, while a reader reads the save over and over. One copy writes, the others say that
// it keeps the progress and play on without writing; once it dies, the next copy to start
// takes over from its last save.
TEST_F(StoreUnderKill, FourCopiesOnOneFolderNeverLoseAPurchaseNorShowAPartSave) {
    constexpr int kCopies = 4, kPlayers = 3, kLaunchesPerPlayer = 12;
    const char* seedEnv = std::getenv("BR_KILL_SEED");
    const unsigned seed = seedEnv ? static_cast<unsigned>(std::strtoul(seedEnv, nullptr, 10)) : std::random_device()();
    SCOPED_TRACE("BR_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterMs(20, 1500);
    int launches = 0, keptByOther = 0, failedSaves = 0, allReads = 0;

    for (int player = 0; player < kPlayers; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        NewPlayer(data);

        // The reader: every read of the save is whole, and what it holds never goes back.
        std::atomic<bool> stop{false};
        std::string readerFault;
        int reads = 0;
        std::thread reader([&] {
            Progress seen;
            while (!stop && readerFault.empty()) {
                std::ifstream in(data / "store.json", std::ios::binary);
                if (!in) {
                    readerFault = "store.json is missing";
                    break;
                }
                std::ostringstream ss;
                ss << in.rdbuf();
                std::map<std::string, Store::Value, std::less<>> values;
                if (const std::string problem = Store::Parse(ss.str(), values); !problem.empty()) {
                    readerFault = "a read found " + std::to_string(ss.str().size()) + " bytes: " + problem;
                    break;
                }
                const Progress now = Progress::Of(values);
                readerFault = seen.Lost(now);
                seen = now;
                ++reads;
                std::this_thread::sleep_for(std::chrono::microseconds(50));  // room for the copies
            }
        });

        struct Copy {
            pid_t pid;
            Clock::time_point killAt;
            fs::path err;
        };
        std::vector<Copy> running;
        int started = 0;
        // What a copy that has ended said: whether another kept the progress, and no failure.
        auto ended = [&](const Copy& c, int status) {
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "could not run " << Binary();
            const std::string err = Slurp(c.err);
            keptByOther += err.find("keeps the progress") != std::string::npos;
            if (err.find("could not be saved") != std::string::npos) {
                ++failedSaves;
                ADD_FAILURE() << "a copy could not save:\n" << err;
            }
        };
        while (started < kLaunchesPerPlayer || !running.empty()) {
            while (started < kLaunchesPerPlayer && static_cast<int>(running.size()) < kCopies) {
                const fs::path err = dir / ("err-" + std::to_string(launches++));
                const pid_t pid = Launch(data, input, err);
                ASSERT_GE(pid, 0);
                running.push_back({pid, Clock::now() + std::chrono::milliseconds(killAfterMs(rng)), err});
                ++started;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (size_t i = 0; i < running.size();) {
                int status = 0;
                // A copy may run its frames to the end before its moment comes.
                bool over = waitpid(running[i].pid, &status, WNOHANG) == running[i].pid;
                if (!over && Clock::now() >= running[i].killAt) {
                    kill(running[i].pid, SIGKILL);
                    over = waitpid(running[i].pid, &status, 0) == running[i].pid;
                }
                if (over) {
                    ended(running[i], status);
                    running.erase(running.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
        }
        stop = true;
        reader.join();
        EXPECT_EQ(readerFault, "") << "after " << reads << " good reads";
        EXPECT_GT(reads, 100) << "the reader hardly read";
        allReads += reads;

        // With every copy dead, the next start writes, and finds no temporary file left.
        Store store(data.string());
        EXPECT_EQ(store.LoadProblem(), "");
        EXPECT_TRUE(store.Writes());
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find("corrupt"), std::string::npos) << "a save was set aside";
            EXPECT_FALSE(name.size() > 4 && name.ends_with(".tmp")) << name << " was left behind";
        }
        EXPECT_GT(Progress::Of(store.All()).level, 0) << "no purchase was ever saved";
    }
    // Copies met each other often, or the race proves little.
    EXPECT_GT(keptByOther, launches / 4) << keptByOther << " of " << launches << " copies found another writing";
    EXPECT_EQ(failedSaves, 0);
    std::cout << "[ race ] " << launches << " copies, " << keptByOther
              << " of them found another keeping the progress; " << allReads << " whole reads\n";
}

}  // namespace
}  // namespace br
