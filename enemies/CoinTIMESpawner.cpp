#include "enemies/CoinTIMESpawner.h"

void CoinTIMESpawner::Describe(br::TypeBuilder<CoinTIMESpawner>& t) {
    t.Field("coinTIME", &CoinTIMESpawner::coinTIME);
    t.Field("spawnRate", &CoinTIMESpawner::spawnRate);
}
BR_REGISTER(CoinTIMESpawner);

CoinTIMESpawner::CoinTIMESpawner() : TimedSpawner({.minX = 7, .maxX = 30}, /*lifetime=*/60.1f) {}
