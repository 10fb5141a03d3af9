// The ammunition plate above the fire button, in the shipped level: up with the held weapon's
// picture once the hero has a weapon, and away with the controls at a pause and at his death.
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

const json& Object(const json& snapshot, const std::string& path) {
    for (const json& o : snapshot["objects"])
        if (o["path"] == path) return o;
    static const json none;
    ADD_FAILURE() << "no " << path;
    return none;
}

TEST(AmmoBadge, ShowsTheHeldWeaponAndGoesWithTheControls) {
    TempDir dir;
    // Harmless bots; into the portal, a pause and back, then dropped onto the spikes.
    Write(dir / "in.json", R"([
      {"frame": 0, "set": "HEROSCRIPT.maxHealth", "value": 0}, {"frame": 0, "snapshot": "start"},
      {"frame": 0, "down": "rightbtn"}, {"frame": 70, "up": "rightbtn"}, {"frame": 80, "snapshot": "armed"},
      {"frame": 81, "click": "PauseButton"}, {"frame": 82, "snapshot": "paused"},
      {"frame": 83, "click": "ResumeButton"}, {"frame": 84, "snapshot": "resumed"},
      {"frame": 85, "move": "Hero", "to": [23.5, 1]}, {"frame": 100, "snapshot": "dead"}])");
    const auto r = RunBotrush(
        dir, "--headless --scene 1 --seed 2 --frames 110 --strict --input " + dir / "in.json" + " --dump " + dir / "dump.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const json d = json::parse(Slurp(dir / "dump.json"));
    const json& s = d["snapshots"];
    const std::string plate = "HUD/AmmoBadge/AmmoPlate";
    EXPECT_FALSE(Object(s[0], plate)["shown"]) << "no weapon, no plate";

    const json& armed = s[1];
    ASSERT_TRUE(Object(armed, plate)["shown"]);
    std::string held;  // the hands object that the hero shows
    for (const json& o : armed["objects"])
        if (o["path"].get<std::string>().starts_with("Hero/") && o["name"].get<std::string>().ends_with("hands") &&
            o["shown"].get<bool>())
            held = o["components"]["Sprite"]["image"];
    ASSERT_FALSE(held.empty()) << "the portal gave him a weapon";
    EXPECT_EQ(Object(armed, plate + "/AmmoIcon")["components"]["Image"]["image"], held);
    EXPECT_NE(Object(armed, plate + "/AmmoCount")["components"]["TextLabel"]["text"], "");

    EXPECT_FALSE(Object(s[2], plate)["shown"]) << "paused";
    EXPECT_TRUE(Object(s[3], plate)["shown"]) << "resumed";
    EXPECT_FALSE(Object(s[4], "Hero")["shown"]) << "the spikes killed him";
    EXPECT_FALSE(Object(s[4], plate)["shown"]) << "dead";
}

}  // namespace
