/*
 * Sets x from 7 to 30; the inherited FrameTick spawns each coin and schedules its removal.
 */
#include "enemies/CoinTIMESpawner.h"

void CoinTIMESpawner::Describe(br::TypeBuilder<CoinTIMESpawner>& t) {
    BR_FIELD(t, coinTIME);
    BR_FIELD(t, spawnRate);
}
BR_REGISTER(CoinTIMESpawner);

CoinTIMESpawner::CoinTIMESpawner() : TimedSpawner({.minX = 7, .maxX = 30}, /*lifetime=*/60.1f) {}
