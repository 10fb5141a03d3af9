// The calm start of the shipped level: the basic bots come from the first frame, the coin
// bots and red bots only once the calm is over, and a restart begins calm again.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/program_run.h"

namespace {
using brtest::RunBotrush;
using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;
using json = nlohmann::json;

// Spawned bots in a snapshot, by template ("BasicBot#3" counts as a BasicBot).
std::map<std::string, int> Bots(const json& snapshot) {
    std::map<std::string, int> n;
    for (const json& o : snapshot["objects"]) {
        const std::string name = o["name"];
        if (o["tag"] == "BOT") ++n[name.substr(0, name.find('#'))];
    }
    return n;
}

TEST(CalmStart, CoinAndRedBotsComeOnlyAfterTheCalmAndAgainAfterARestart) {
    TempDir dir;
    // Harmless bots, so the hero lives through it; 60 frames a second.
    Write(dir / "in.json", R"([
      {"frame": 0, "set": "HEROSCRIPT.maxHealth", "value": 0},
      {"frame": 470, "snapshot": "calm"}, {"frame": 500, "snapshot": "after"},
      {"frame": 501, "click": "PauseButton"}, {"frame": 503, "click": "restartButton"},
      {"frame": 504, "set": "HEROSCRIPT.maxHealth", "value": 0},
      {"frame": 970, "snapshot": "calm again"}, {"frame": 1000, "snapshot": "after again"}])");
    const auto r = RunBotrush(
        dir, "--headless --scene 1 --frames 1010 --strict --input " + dir / "in.json" + " --dump " + dir / "dump.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = json::parse(Slurp(dir / "dump.json"))["snapshots"];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after the restart" : "first run");
        auto calm = Bots(s[2 * run]), after = Bots(s[2 * run + 1]);
        EXPECT_GE(calm["BasicBot"], 2) << "the basic bots do not wait";
        EXPECT_EQ(calm["CoinBot"], 0);
        EXPECT_EQ(calm["RedBot"], 0);
        EXPECT_EQ(after["CoinBot"], 1);
        EXPECT_EQ(after["RedBot"], 1);
    }
}

}  // namespace
