// The balance report on a tiny run: two seeds of each player for two minutes. The page holds
// every plot, and the records beside it add up to what each run's summary line says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

using brtest::Slurp;
using brtest::TempDir;
using json = nlohmann::json;

// A CSV file as rows of named cells (the tool writes no commas inside a cell).
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path) {
    // Slurp gives "" for a file it cannot read, so a missing CSV yields no rows here and shows up
    // later as totals that do not match.
    std::istringstream in(Slurp(path));
    std::vector<std::string> head;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream cs(line);
        for (std::string c; std::getline(cs, c, ',');) cells.push_back(c);
        // getline yields no cell after a final comma: "a,b," gives a and b, and the empty third
        // cell is added here.
        if (line.back() == ',') cells.push_back("");
        // head is empty only until the first line has been read; that line names the columns and
        // makes no row.
        if (head.empty()) {
            head = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        // A line shorter than the header leaves its last columns out of the map, so at() on one of
        // them throws; cells beyond the header are dropped.
        for (size_t i = 0; i < head.size() && i < cells.size(); ++i) row[head[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

TEST(BalanceReport, ATinyRunWritesEveryPlotAndRecordsThatMatchTheSummaries) {
    TempDir dir;
    const std::string cmd =
        std::string(BR_SOURCE_DIR "/tools/balance-report.sh --seeds 2 --minutes 2 --jobs 6 --binary ") + BR_BINARY +
        " --assets " BR_SOURCE_DIR "/assets --out " + dir / "report" + " >" + dir / "out" + " 2>" + dir / "err";
    // system returns a wait status, not the exit code: on Linux an exit with 3 comes back as 768.
    // A shell ended by a signal becomes -1, which the assertion below refuses.
    const int status = std::system(cmd.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 3) {  // the tool's word for "no matplotlib"
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "CI must have python3-matplotlib: " << Slurp(dir / "err");
        GTEST_SKIP() << "python3-matplotlib is not installed (tools/setup.sh installs it): " << Slurp(dir / "err");
    }
    ASSERT_EQ(code, 0) << Slurp(dir / "err");
    EXPECT_NE(Slurp(dir / "err").find("balance: 6/6 runs"), std::string::npos) << Slurp(dir / "err");

    const std::string page = Slurp(dir / "report/report.html");
    // The match is on the exact markup, attribute order and single quotes included; the data:
    // source means the image is held in the page itself.
    for (const char* plot : {"bank", "purchases", "lives", "causes", "weapons"})
        EXPECT_NE(page.find(std::string("<figure id='plot-") + plot + "'><img alt='" + plot +
                            "' src='data:image/png;base64,"),
                  std::string::npos)
            << plot;
    EXPECT_EQ(page.find("src='http"), std::string::npos) << "the page needs nothing from elsewhere";
    EXPECT_NE(page.find("tools/balance-report.sh --seeds 2 --minutes 2"), std::string::npos)
        << "the command that made it";
    EXPECT_NE(page.find("matplotlib"), std::string::npos) << "and the versions";

    // Each run's summary, against the rows of the records that belong to it.
    std::map<std::string, json> runs;
    std::istringstream lines(Slurp(dir / "report/runs.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const json r = json::parse(line);
        // The key is built as for the CSV rows below, player, space, seed, so that a run finds its
        // own totals.
        runs[r["player"].get<std::string>() + " " + std::to_string(r["seed"].get<int>())] = r;
    }
    // Two seeds for each of three players; a repeated pair would have overwritten its run and left
    // fewer than six.
    ASSERT_EQ(runs.size(), 6u);
    struct Totals {
        // firstLifeKills starts at -1, which no kill count can equal, so a missing first life
        // cannot pass as one with 0 kills.
        long long lives = 0, deaths = 0, kills = 0, coins = 0, purchases = 0, weaponKills = 0, firstLifeKills = -1;
    };
    std::map<std::string, Totals> sums;
    for (const auto& row : ReadCsv(dir / "report/lives.csv")) {
        Totals& t = sums[row.at("player") + " " + row.at("seed")];
        ++t.lives;
        // A life still going at the end counts as a life but not as a death: two ended lives and
        // one "alive" row give 3 lives and 2 deaths.
        t.deaths += row.at("cause") != "alive";
        t.kills += std::stoll(row.at("kills"));
        t.coins += std::stoll(row.at("runCoins"));
        if (row.at("life") == "1") t.firstLifeKills = std::stoll(row.at("kills"));
    }
    for (const auto& row : ReadCsv(dir / "report/purchases.csv"))
        ++sums[row.at("player") + " " + row.at("seed")].purchases;
    for (const auto& row : ReadCsv(dir / "report/weapons.csv"))
        sums[row.at("player") + " " + row.at("seed")].weaponKills += std::stoll(row.at("kills"));
    for (const auto& [key, r] : runs) {
        SCOPED_TRACE(key);
        // A run with no rows at all gets fresh totals here, so it is still compared instead of
        // being passed over.
        const Totals& t = sums[key];
        EXPECT_EQ(t.lives, r["runs"].get<long long>());
        EXPECT_EQ(t.deaths, r["deaths"].get<long long>());
        EXPECT_EQ(t.kills, r["kills"].get<long long>());
        // Kills are summed separately by life and by weapon, and both sums must reach the same
        // figure in the summary.
        EXPECT_EQ(t.weaponKills, r["kills"].get<long long>());
        EXPECT_EQ(t.coins, r["runCoins"].get<long long>());
        EXPECT_EQ(t.purchases, r["weaponsBought"].get<long long>());
        EXPECT_EQ(t.firstLifeKills, r["firstLife"]["kills"].get<long long>());
    }
}

}  // namespace
