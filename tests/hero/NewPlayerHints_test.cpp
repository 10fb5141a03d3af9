// The first-time hints, played as a newcomer plays them: the program runs the shipped level,
// the hero walks into the portal, fires and jumps through the on-screen buttons, and each hint
// goes once it is done. Run again on the same data folder, the program shows none of the hints
// already followed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/hint_memory.h"
#include "tests/program_run.h"

namespace {
using brtest::RunBotrush;
using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;
using json = nlohmann::json;

// Bots that do no harm keep the hero alive however long the walk takes.
const char* const kHarmless = R"({"frame": 0, "set": "HEROSCRIPT.maxHealth", "value": 0})";

// Which hint objects a snapshot shows, as "portal fire jump" with a dash for each one hidden.
std::string HintsUp(const json& snapshot) {
    std::string portal = "-", fire = "-", jump = "-";
    for (const json& o : snapshot["objects"]) {
        if (!o["shown"].get<bool>()) continue;
        const std::string path = o["path"];
        if (path == "Hints/HintPortal") portal = "portal";
        if (path == "Hints/HintFire") fire = "fire";
        if (path == "Hints/HintJump") jump = "jump";
    }
    return portal + " " + fire + " " + jump;
}

json PlayLevel(const TempDir& dir, const std::string& events, int frames) {
    Write(dir / "in.json", "[" + std::string(kHarmless) + ", " + events + "]");
    const auto r = RunBotrush(dir, "--headless --scene 1 --seed 2 --frames " + std::to_string(frames) + " --input " +
                                       dir / "in.json" + " --dump " + dir / "dump.json");
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(Slurp(dir / "dump.json"));
}

TEST(NewPlayerHints, EachGoesWhenDoneAndStaysGoneAfterARestart) {
    TempDir dir;
    // First start: the portal hint from the first frame; a walk into the portal takes it away.
    json d = PlayLevel(dir, R"({"frame": 0, "snapshot": "start"}, {"frame": 0, "down": "rightbtn"},
                        {"frame": 70, "up": "rightbtn"}, {"frame": 80, "snapshot": "armed"})",
                       90);
    EXPECT_EQ(HintsUp(d["snapshots"][0]), "portal - -");
    EXPECT_EQ(HintsUp(d["snapshots"][1]), "- fire -") << "with a weapon in hand, FIRE is next";
    EXPECT_EQ(brtest::Slurp(dir / "data/hints.json"), br::HintMemory::Serialize({"portal"}));

    // Second start: the portal hint is gone for good; FIRE waits for a weapon, then the jump.
    d = PlayLevel(dir, R"({"frame": 0, "snapshot": "start"}, {"frame": 0, "down": "rightbtn"},
                   {"frame": 70, "up": "rightbtn"}, {"frame": 80, "snapshot": "armed"},
                   {"frame": 81, "click": "firebtn"}, {"frame": 84, "snapshot": "fired"},
                   {"frame": 85, "click": "jumpbtn"}, {"frame": 90, "snapshot": "jumped"})",
                  100);
    EXPECT_EQ(HintsUp(d["snapshots"][0]), "- - -") << "no weapon yet, and the portal was found before";
    EXPECT_EQ(HintsUp(d["snapshots"][1]), "- fire -");
    EXPECT_EQ(HintsUp(d["snapshots"][2]), "- - jump");
    EXPECT_EQ(HintsUp(d["snapshots"][3]), "- - -");

    // Third start: nothing, whatever the hero holds.
    d = PlayLevel(dir, R"({"frame": 0, "snapshot": "start"}, {"frame": 0, "down": "rightbtn"},
                   {"frame": 70, "up": "rightbtn"}, {"frame": 80, "snapshot": "armed"})",
                  90);
    EXPECT_EQ(HintsUp(d["snapshots"][0]), "- - -");
    EXPECT_EQ(HintsUp(d["snapshots"][1]), "- - -");
    EXPECT_EQ(brtest::Slurp(dir / "data/hints.json"), br::HintMemory::Serialize({"fire", "jump", "portal"}));
}

// The hints sit over the level and leave the controls alone: hidden with them at a pause,
// back with them on resume, and the game runs on while they are up.
TEST(NewPlayerHints, GoWithTheControlsAndNeverStopTheGame) {
    TempDir dir;
    const json d = PlayLevel(dir, R"({"frame": 0, "snapshot": "start"}, {"frame": 30, "snapshot": "later"},
                              {"frame": 31, "click": "PauseButton"}, {"frame": 32, "snapshot": "paused"},
                              {"frame": 33, "click": "ResumeButton"}, {"frame": 34, "snapshot": "resumed"})",
                             40);
    EXPECT_EQ(d["snapshots"][0]["timeScale"], 1.0);
    EXPECT_GT(d["snapshots"][1]["gameTime"].get<double>(), 0.45);
    EXPECT_EQ(HintsUp(d["snapshots"][1]), "portal - -");
    EXPECT_EQ(HintsUp(d["snapshots"][2]), "- - -");
    EXPECT_EQ(HintsUp(d["snapshots"][3]), "portal - -");
}

}  // namespace
