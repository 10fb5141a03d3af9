/*
 * Red bots enter at x 59 to 60; lifetime 0 means the spawner never schedules their removal.
 */
#include "enemies/EnemySpawnerRedBot.h"

void EnemySpawnerRedBot::Describe(br::TypeBuilder<EnemySpawnerRedBot>& t) {
    BR_FIELD(t, Enemy);
    BR_FIELD(t, spawnRate);
}
BR_REGISTER(EnemySpawnerRedBot);

EnemySpawnerRedBot::EnemySpawnerRedBot() : TimedSpawner({.minX = 59, .maxX = 60}, /*lifetime=*/0) {}
