#include "enemies/EnemySpawnerRedBot.h"

void EnemySpawnerRedBot::Describe(br::TypeBuilder<EnemySpawnerRedBot>& t) {
    t.Field("Enemy", &EnemySpawnerRedBot::Enemy);
    t.Field("spawnRate", &EnemySpawnerRedBot::spawnRate);
}
BR_REGISTER(EnemySpawnerRedBot);

EnemySpawnerRedBot::EnemySpawnerRedBot() : TimedSpawner({.minX = 59, .maxX = 60}, /*lifetime=*/0) {}
