// Sends bots in from the middle of the level.
#pragma once

#include "enemies/TimedSpawner.h"

class EnSpawn2 : public TimedSpawner {
    BR_SCRIPT(EnSpawn2)
    EnSpawn2();
    br::ObjectRef Enemy;  // what is spawned

protected:
    const br::ObjectRef& SpawnTemplate() const override { return Enemy; }
};
