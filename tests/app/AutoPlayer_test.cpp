// The automatic player, through the real program: its runs replay from their recordings,
// and over a few seeds it plays the game through as a player would.
#include "app/AutoPlayer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/program_run.h"

namespace game {
namespace {

using brtest::LastLine;
using brtest::RunBotrush;
using brtest::Slurp;
using brtest::TempDir;
using json = nlohmann::json;

TEST(AutoPlayer, ItsRecordingReplaysToTheSameState) {
    TempDir dir;
    const auto rec = RunBotrush(
        dir, "--headless --autoplay --seed 2 --frames 9000 --record " + dir / "rec.json" + " --dump " + dir / "a.json");
    ASSERT_EQ(rec.code, 0) << rec.err;
    const json s = LastLine(rec.out);
    EXPECT_GE(s["deaths"].get<int>(), 1) << rec.out;
    // The replay knows nothing of the automatic player: only its touches are in the file.
    TempDir other;
    const auto play = RunBotrush(other, "--headless --input " + dir / "rec.json" + " --dump " + other / "b.json");
    ASSERT_EQ(play.code, 0) << play.err;
    EXPECT_EQ(play.out, "");
    EXPECT_EQ(Slurp(dir / "a.json"), Slurp(other / "b.json"));
}

TEST(AutoPlayer, PlaysThroughTheGameOverSeveralSeeds) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        const auto r = RunBotrush(dir, "--headless --autoplay --frames 36000 --seed " + std::to_string(seed));
        ASSERT_EQ(r.code, 0) << r.err;
        const json s = LastLine(r.out);
        for (const char* key : {"gameTime", "frames", "player", "runs", "deaths", "kills", "runCoins", "coinsBanked",
                                "coinsBankedWithoutVideos", "coinsFromVideos", "videosWatched", "weaponsBought",
                                "purchases", "firstLife", "framesPerSecond", "lives", "bank", "byWeapon"})
            EXPECT_TRUE(s.contains(key)) << key << " in " << r.out;
        EXPECT_EQ(s["frames"], 36000);
        // Ten minutes at 60 frames a second, less the slow time and the freezes after deaths.
        EXPECT_LE(s["gameTime"].get<double>(), 600.01);
        EXPECT_GT(s["gameTime"].get<double>(), 300);
        // Died and came back more than once, killed bots and banked their coins.
        EXPECT_GE(s["runs"].get<int>(), 2);
        EXPECT_GE(s["deaths"].get<int>(), s["runs"].get<int>() - 1);
        EXPECT_GT(s["kills"].get<int>(), 10);
        EXPECT_GT(s["runCoins"].get<int>(), 0);
        EXPECT_GE(s["coinsBanked"].get<int>(), s["runCoins"].get<int>()) << "the bank gets every run's coins";
    }
}

// The other kinds of player are as repeatable as the expert: the same seed gives the same
// touches and the same figures. The one who never watches a video banks only what he earns.
TEST(AutoPlayer, TheNoviceAndTheNoVideoPlayerPlayTheSameGameTwice) {
    for (const std::string kind : {"novice", "novideo"}) {
        SCOPED_TRACE(kind);
        std::string recording[2];
        json summary[2];
        for (int i = 0; i < 2; ++i) {
            TempDir dir;
            const auto r = RunBotrush(
                dir, "--headless --autoplay-player " + kind + " --seed 5 --frames 9000 --record " + dir / "rec.json");
            ASSERT_EQ(r.code, 0) << r.err;
            recording[i] = Slurp(dir / "rec.json");
            summary[i] = LastLine(r.out);
            summary[i].erase("framesPerSecond");  // the machine's pace
        }
        EXPECT_EQ(recording[0], recording[1]);
        EXPECT_EQ(summary[0], summary[1]);
        EXPECT_EQ(summary[0]["player"], kind);
        EXPECT_GE(summary[0]["deaths"].get<int>(), 2);
        if (kind == "novideo") {
            EXPECT_EQ(summary[0]["videosWatched"], 0);
            EXPECT_EQ(summary[0]["coinsFromVideos"], 0);
            EXPECT_EQ(summary[0]["coinsBanked"], summary[0]["coinsBankedWithoutVideos"]);
        }
    }
}

TEST(AutoPlayer, AnUnknownKindOfPlayerIsRefusedWithTheList) {
    TempDir dir;
    const auto r = RunBotrush(dir, "--headless --autoplay-player pro --frames 10");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no player 'pro' (the players: expert, novice, novideo)"), std::string::npos) << r.err;
}

// From an empty store, the automatic player earns and buys the first weapon of the shop.
TEST(AutoPlayer, BuysTheShipGun) {
    TempDir dir;
    const auto r = RunBotrush(dir, "--headless --autoplay --frames 108000 --seed 1 --dump " + dir / "d.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = LastLine(r.out);
    EXPECT_GE(s["weaponsBought"].get<int>(), 1) << r.out;
    const json d = json::parse(Slurp(dir / "d.json"));
    EXPECT_GE(d["final"]["store"]["isShipGunSold"].get<int>(), 1);
}

}  // namespace
}  // namespace game
