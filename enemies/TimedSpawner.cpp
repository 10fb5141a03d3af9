/*
 * The clock is rearmed before spawning: at 5.1 s with spawnRate 2, the next is due after 7.1 s.
 */
#include "enemies/TimedSpawner.h"

void TimedSpawner::FrameTick() {
    if (!(Time() > nexSpawn)) return;
    nexSpawn = Time() + spawnRate;
    br::SceneObject* copy = SpawnInStretch(SpawnTemplate());
    if (copy && lifetime_ > 0) Destroy(*copy, lifetime_);
}
