// Sends bots in from the level's left end.
#pragma once

#include "enemies/TimedSpawner.h"

class EnemySpawner : public TimedSpawner {
    BR_SCRIPT(EnemySpawner)
    EnemySpawner();
    br::ObjectRef Enemy;  // what is spawned

protected:
    const br::ObjectRef& SpawnTemplate() const override { return Enemy; }
};
