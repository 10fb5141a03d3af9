// Locked buy buttons in the shipped main menu: a disabled one wears its grey locked face, an
// enabled one none; a tap on the face says what to buy first or how many coins are missing,
// and the line goes once a purchase has made it stale.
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

std::string Tip(const json& snapshot) {
    const json& o = Object(snapshot, "ShopTipText");
    return o["shown"].get<bool>() ? o["components"]["TextLabel"]["text"].get<std::string>() : "(none)";
}

TEST(LockedBuy, ALockedButtonLooksLockedAndATapSaysWhy) {
    TempDir dir;
    Write(dir / "in.json", R"([
      {"frame": 0, "store": {"Total Score": 1500, "isShipGunSold": 1, "BUTTONS": 1}},
      {"frame": 2, "snapshot": "short"},
      {"frame": 3, "click": "BuyButton3Locked"}, {"frame": 4, "snapshot": "rocket"},
      {"frame": 5, "click": "BuyButton1Locked"}, {"frame": 6, "snapshot": "fire gun"},
      {"frame": 7, "store": {"Total Score": 2500}}, {"frame": 9, "snapshot": "rich"},
      {"frame": 10, "click": "BuyButton1"}, {"frame": 12, "snapshot": "bought"},
      {"frame": 13, "click": "BuyButton6Locked"}, {"frame": 200, "snapshot": "later"}])");
    const auto r = RunBotrush(
        dir, "--headless --scene 2 --frames 210 --strict --input " + dir / "in.json" + " --dump " + dir / "dump.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = json::parse(Slurp(dir / "dump.json"))["snapshots"];

    for (int entry = 1; entry <= 6; ++entry)
        EXPECT_TRUE(Object(s[0], "BuyButton" + std::to_string(entry) + "Locked")["shown"]) << entry;
    EXPECT_EQ(Tip(s[0]), "(none)");
    EXPECT_EQ(Tip(s[1]), "BUY THE FIRE GUN FIRST") << "the rocket waits for the fire gun";
    EXPECT_EQ(Tip(s[2]), "500 MORE COINS NEEDED") << "the fire gun is next; only coins are missing";

    EXPECT_FALSE(Object(s[3], "BuyButton1Locked")["shown"]) << "a button that can be bought shows as it is";
    EXPECT_TRUE(Object(s[3], "BuyButton2Locked")["shown"]);
    EXPECT_EQ(Tip(s[4]), "(none)") << "the purchase made the line stale";
    EXPECT_EQ(s[4]["store"]["isShipGunSold"], 2) << "the tap on the enabled button bought through it";
    EXPECT_EQ(Tip(s[5]), "(none)") << "gone after a few seconds";
}

}  // namespace
