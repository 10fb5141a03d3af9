// The automatic player: plays the whole game through its on-screen buttons, as a finger
// would, for demos, soak runs and CI.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/program/runner.h"

namespace game {

// The kinds of player by the names the command line gives them: "expert" (the default, who
// knows the game), "novice" (a first-time player) and "novideo" (the expert, who never
// watches a video).
const std::vector<std::string>& AutoPlayerKinds();
// The player of a kind, seeded; empty kind: the expert. Null for a kind not in the list.
std::unique_ptr<br::AutoPlayer> MakeAutoPlayer(uint64_t seed, const std::string& kind = "");

}  // namespace game
