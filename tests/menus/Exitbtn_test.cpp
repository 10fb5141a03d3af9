// The main menu's quit button, tapped where the shipped menu draws it, in the game's own
// program.
#include "menus/Exitbtn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/services/store.h"
#include "tests/program_run.h"
#include "tests/support/play_input.h"

namespace {

using Values = std::map<std::string, br::Store::Value, std::less<>>;

// Where the shipped main menu draws the object, in canvas units.
br::Vec2 WhereTheMenuDraws(const char* name) {
    br::Engine engine{br::EngineOptions{}};
    br::InstallSceneFiles(engine, BR_SOURCE_DIR "/assets");
    engine.LoadSceneNow(2);
    engine.RunFrame(1.0f / 60);
    return brtest::CentreOf(engine, *engine.CurrentScene().Find(name));
}

// The player's progress stays as it was, and the program ends in the frame of the tap
// instead of running on to its last frame.
TEST(ExitButton, ATapWhereItIsDrawnEndsTheGameAndLeavesTheProgressAlone) {
    brtest::TempDir dir;
    const Values progress = {
        {"Total Score", 2500}, {"isShipGunSold", 3}, {"NICKNAME", std::string("Ace")}, {"MusicEnabled", 0}};
    std::filesystem::create_directories(dir / "data");
    brtest::Write(dir / "data/store.json", br::Store::Serialize(progress));
    brtest::Write(dir / "in.json", brtest::Tap(WhereTheMenuDraws("ExitButton"), 5).dump());

    const auto r = brtest::RunBotrush(
        dir, "--headless --scene 2 --frames 600 --strict --input " + dir / "in.json" + " --dump " + dir / "dump.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json end = nlohmann::json::parse(brtest::Slurp(dir / "dump.json"))["final"];
    EXPECT_EQ(end["frame"], 6);
    EXPECT_EQ(end["scene"], 2);
    Values after;
    ASSERT_EQ(br::Store::Parse(brtest::Slurp(dir / "data/store.json"), after), "");
    EXPECT_EQ(after, progress);
}

}  // namespace
