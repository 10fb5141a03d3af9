#include "enemies/CoinSpawner.h"

void CoinSpawner::Describe(br::TypeBuilder<CoinSpawner>& t) {
    t.Field("coinAMMO", &CoinSpawner::coinAMMO);
    t.Field("spawnRate", &CoinSpawner::spawnRate);
}
BR_REGISTER(CoinSpawner);

CoinSpawner::CoinSpawner() : TimedSpawner({.minX = -6, .maxX = 50}, /*lifetime=*/30.1f) {}
