/*
 * Bots enter at x -12 to -10, every 2 s unless the scene data sets spawnRate.
 */
#include "enemies/EnemySpawner.h"

void EnemySpawner::Describe(br::TypeBuilder<EnemySpawner>& t) {
    BR_FIELD(t, Enemy);
    BR_FIELD(t, spawnRate);
}
BR_REGISTER(EnemySpawner);

EnemySpawner::EnemySpawner() : TimedSpawner({.minX = -12, .maxX = -10}, /*lifetime=*/0) {}
