// The automatic player's tally, through the real program: what its summary says of each
// run is what the game's own counters held when the run ended, as a replay of the session's
// recording dumps them there.
#include "app/PlayTally.h"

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

TEST(PlayTally, TheSummaryOfEveryRunIsWhatTheDumpShowsAtItsEnd) {
    TempDir dir;
    // Three minutes in which the expert dies five times and watches the double-coins video
    // after each death but the one that banked nothing.
    const auto run = RunBotrush(dir, "--headless --autoplay --seed 2 --frames 10800 --record " + dir / "rec.json");
    ASSERT_EQ(run.code, 0) << run.err;
    const json s = LastLine(run.out);
    const json& lives = s["lives"];
    ASSERT_GE(s["deaths"].get<int>(), 3) << run.out;
    ASSERT_EQ(lives.size(), s["runs"].get<size_t>());

    // The same session again, with a snapshot at the start of the frame in which each run
    // ended, before that frame's taps (a restart's zeroes the counters).
    json events = json::parse(Slurp(dir / "rec.json"));
    json marked = json::array({events[0]});
    size_t next = 0;
    for (size_t i = 1; i < events.size(); ++i) {
        for (; next < lives.size(); ++next) {
            const json& end = lives[next]["endFrame"];
            if (end.is_null() || end.get<long long>() > events[i]["frame"].get<long long>()) break;
            marked.push_back({{"frame", end}, {"snapshot", "run " + std::to_string(next + 1)}});
        }
        marked.push_back(events[i]);
    }
    brtest::Write(dir / "marked.json", marked.dump());
    TempDir other;
    const auto replay = RunBotrush(other, "--headless --input " + dir / "marked.json" + " --dump " + other / "d.json");
    ASSERT_EQ(replay.code, 0) << replay.err;
    const json dump = json::parse(Slurp(other / "d.json"));
    const json& snaps = dump["snapshots"];

    long long kills = 0, coins = 0, videos = 0;
    for (size_t i = 0; i < lives.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        const json& life = lives[i];
        const json& statics = i < snaps.size() ? snaps[i]["statics"] : dump["final"]["statics"];
        if (i < snaps.size()) {
            ASSERT_EQ(snaps[i]["label"], "run " + std::to_string(i + 1));
        }
        EXPECT_EQ(life["kills"], statics["KillsScript.killsValue"]);
        // Earned in play; a finished double-coins video doubles the counter and banks twice
        // what was earned.
        const int earned = life["runCoins"].get<int>(), bonus = life["videoCoins"].get<int>();
        EXPECT_EQ(bonus > 0 ? 2 * earned : earned, statics["ScoreScript.coinsValue"].get<int>());
        EXPECT_TRUE(bonus == 0 || bonus == 2 * earned) << bonus;
        kills += life["kills"].get<int>();
        coins += earned;
        videos += bonus > 0;
    }
    EXPECT_GT(videos, 0);
    EXPECT_LT(videos, s["deaths"].get<int>()) << "a run that banked nothing offers no video";
    EXPECT_EQ(s["kills"].get<long long>(), kills);
    EXPECT_EQ(s["runCoins"].get<long long>(), coins);

    // The session's totals against the game's own records.
    const json& final = dump["final"];
    EXPECT_EQ(s["deaths"], final["statics"]["HEROSCRIPT.advCount"]);
    long long finished = 0, unrewarded = 0;
    for (const json& show : final["ads"]["shows"]) {
        if (!show["resultHandler"].get<bool>())
            ++unrewarded;
        else
            finished += show["result"] == "finished";
    }
    EXPECT_EQ(s["videosWatched"].get<long long>(), finished);
    EXPECT_EQ(s["videosWatched"].get<long long>(), videos);
    EXPECT_EQ(s["videosUnrewarded"].get<long long>(), unrewarded);
    EXPECT_EQ(s["coinsBanked"].get<long long>() - s["coinsSpent"].get<long long>(),
              final["store"]["Total Score"].get<long long>());
    EXPECT_EQ(s["coinsBanked"], s["coinsBankedWithoutVideos"].get<long long>() + s["coinsFromVideos"].get<long long>());
    // A death banks the run coins it finds; those earned after it (a bot that the hero's last
    // grenade kills) reach the bank only through the video's doubling.
    long long bankedAtDeaths = 0;
    for (const json& life : lives) {
        bankedAtDeaths += life["banked"].get<long long>();
        EXPECT_LE(life["banked"], life["runCoins"]);
        if (life["cause"] == "alive") {
            EXPECT_EQ(life["banked"], 0);
        }
    }
    EXPECT_EQ(s["coinsBankedWithoutVideos"].get<long long>(), bankedAtDeaths);
    EXPECT_EQ(s["weaponsBought"], final["store"].value("isShipGunSold", 0));
}

}  // namespace
}  // namespace game
