/*
 * Lifetime 0 makes the inherited FrameTick skip Destroy for bots placed at x 14 to 16.
 */
#include "enemies/EnSpawn2.h"

void EnSpawn2::Describe(br::TypeBuilder<EnSpawn2>& t) {
    BR_FIELD(t, Enemy);
    BR_FIELD(t, spawnRate);
}
BR_REGISTER(EnSpawn2);

EnSpawn2::EnSpawn2() : TimedSpawner({.minX = 14, .maxX = 16}, /*lifetime=*/0) {}
