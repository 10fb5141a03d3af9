/*
 * Spawns its single coin directly from activation, with no timer, at x between 21 and 21.1.
 */
#include "enemies/CoinSpawnArmor.h"

void CoinSpawnArmor::Describe(br::TypeBuilder<CoinSpawnArmor>& t) { BR_FIELD(t, coinARMOR); }
BR_REGISTER(CoinSpawnArmor);

CoinSpawnArmor::CoinSpawnArmor() : StretchSpawner({.minX = 21, .maxX = 21.1f}) {}

void CoinSpawnArmor::OnActivate() { SpawnInStretch(coinARMOR); }
