// platform/program/: the program's front door: command-line flags, the headless runner and
// its input files, starting the desktop or web front end. Uses every other folder; no other
// folder of platform/ uses it (the program's entry and automatic player in app/ do, as do
// the tests, benchmarks and fuzzers).
//
// The run itself: the flags (flags.h), the input file (input_file.h) and its player
// (input_player.h), the engine and its first scene, the frames headless or in a window,
// and what is written at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/desktop/screen_input.h"
#include "platform/program/flags.h"
#include "platform/program/game_facts.h"
#include "platform/program/input_file.h"
#include "platform/program/input_player.h"

namespace br {

// An automatic player: it plays through the on-screen controls only, as a finger would.
// The game supplies it (the platform knows no game).
class AutoPlayer {
public:
    virtual ~AutoPlayer() = default;
    // Each frame, in the input step: looks at the screen and presses what it chooses.
    virtual void Input(Engine& engine, ScreenInput& screen) = 0;
    virtual void SceneChanged(Engine&) {}
    // Lets go of everything it holds (a demo that the player ends).
    virtual void Stop(Engine& engine, ScreenInput& screen) = 0;
    // Its figures for the summary line (runs, deaths, kills, coins, weapons bought).
    virtual void Summary(nlohmann::ordered_json& out) const = 0;
    // What lies behind them, at the end of the same line (each life, the bank over time).
    virtual void Records(nlohmann::ordered_json& /*out*/) const {}
};
// Makes the automatic player of a kind (empty: the default one); null for a kind it does
// not know. kinds lists them for the command line.
using AutoPlayerFactory = std::function<std::unique_ptr<AutoPlayer>(uint64_t seed, const std::string& kind)>;
void SetAutoPlayerFactory(AutoPlayerFactory factory, std::vector<std::string> kinds = {});

// The whole program: flags, scene loading, the headless or desktop run, the dump.
// game says what the program tells of the game (its name, its version, the ads' art) and
// sets the game up. Returns the exit code (0 normal, 2 bad flags, input file or scene file).
int RunProgram(const std::vector<std::string>& args, const GameFacts& game);

}  // namespace br
