// The death panel in the shipped level ends a margin below its last button, with the
// double-coins button (a run that earned coins) and without it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/program_run.h"

namespace {
using brtest::RunBotrush;
using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;
using json = nlohmann::json;

const json& Object(const json& snapshot, const std::string& name) {
    for (const json& o : snapshot["objects"])
        if (o["name"] == name) return o;
    static const json none;
    ADD_FAILURE() << "no " << name;
    return none;
}

TEST(DeathPanelFit, ThePanelEndsBelowItsLastButtonWithAndWithoutTheVideo) {
    for (const int coins : {0, 12}) {
        SCOPED_TRACE(coins);
        TempDir dir;
        Write(dir / "in.json", R"([{"frame": 0, "set": "ScoreScript.coinsValue", "value": )" + std::to_string(coins) +
                                   R"(}, {"frame": 1, "move": "Hero", "to": [23.5, 1]}])");
        const auto r = RunBotrush(dir, "--headless --scene 1 --frames 40 --strict --input " + dir / "in.json" +
                                           " --dump " + dir / "dump.json");
        ASSERT_EQ(r.code, 0) << r.err;
        const json f = json::parse(Slurp(dir / "dump.json"))["final"];
        ASSERT_TRUE(Object(f, "deathborder")["shown"]) << "the spikes killed him";
        const bool video = coins > 0;
        EXPECT_EQ(Object(f, "xcoins")["shown"], video);
        const json& panel = Object(f, "deathborder")["components"]["UIRect"];
        // The lowest button shown, from the panel's top edge down to its bottom edge.
        const json& last = Object(f, video ? "xcoins" : "menudeathbtn")["components"]["UIRect"];
        const float lastBottom = -last["offset"][1].get<float>() + last["size"][1].get<float>();
        const float title = -Object(f, "DeathTitle")["components"]["UIRect"]["offset"][1].get<float>();
        EXPECT_FLOAT_EQ(panel["size"][1].get<float>() - lastBottom, title) << "the margin below matches the one above";
    }
}

}  // namespace
