#include "enemies/EnemySpawner.h"

void EnemySpawner::Describe(br::TypeBuilder<EnemySpawner>& t) {
    t.Field("Enemy", &EnemySpawner::Enemy);
    t.Field("spawnRate", &EnemySpawner::spawnRate);
}
BR_REGISTER(EnemySpawner);

EnemySpawner::EnemySpawner() : TimedSpawner({.minX = -12, .maxX = -10}, /*lifetime=*/0) {}
