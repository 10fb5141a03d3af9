#include "enemies/EnSpawn2.h"

void EnSpawn2::Describe(br::TypeBuilder<EnSpawn2>& t) {
    t.Field("Enemy", &EnSpawn2::Enemy);
    t.Field("spawnRate", &EnSpawn2::spawnRate);
}
BR_REGISTER(EnSpawn2);

EnSpawn2::EnSpawn2() : TimedSpawner({.minX = 14, .maxX = 16}, /*lifetime=*/0) {}
