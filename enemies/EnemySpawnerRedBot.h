// Sends red bots in from the level's right end.
#pragma once

#include "enemies/TimedSpawner.h"

class EnemySpawnerRedBot : public TimedSpawner {
    BR_SCRIPT(EnemySpawnerRedBot)
    EnemySpawnerRedBot();
    br::ObjectRef Enemy;  // what is spawned

protected:
    const br::ObjectRef& SpawnTemplate() const override { return Enemy; }
};
