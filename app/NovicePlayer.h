// The automatic player who has never played before (app/NovicePlayer.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/program/runner.h"

namespace game {

std::unique_ptr<br::AutoPlayer> MakeNovicePlayer(uint64_t seed);

}  // namespace game
