// The game's counters that outlive a scene, for tests that start a game of their own in a
// test program whose earlier tests have played already.
#pragma once

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"

namespace brtest {

// The coins and kills of the run and the bank's coins, back to 0 as a program starts them.
inline void ResetScoreCounters() {
    ScoreScript::coinsValue = 0;
    KillsScript::killsValue = 0;
    TotalCoinsValue::totalCoins = 0;
}

}  // namespace brtest
