/*
 * Supplies only the stretch, x -6 to 50, and the lifetime; the inherited FrameTick spawns.
 */
#include "enemies/CoinSpawner.h"

void CoinSpawner::Describe(br::TypeBuilder<CoinSpawner>& t) {
    BR_FIELD(t, coinAMMO);
    BR_FIELD(t, spawnRate);
}
BR_REGISTER(CoinSpawner);

CoinSpawner::CoinSpawner() : TimedSpawner({.minX = -6, .maxX = 50}, /*lifetime=*/30.1f) {}
