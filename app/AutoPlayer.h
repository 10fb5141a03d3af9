// The automatic player: plays the whole game through its on-screen buttons, as a finger
// would, for demos, soak runs and CI.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/program/runner.h"

namespace game {

std::unique_ptr<br::AutoPlayer> MakeAutoPlayer(uint64_t seed);

}  // namespace game
