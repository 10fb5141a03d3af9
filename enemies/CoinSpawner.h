// Scatters ammunition coins over most of the level; each lasts 30.1 s unless picked up.
#pragma once

#include "enemies/TimedSpawner.h"

class CoinSpawner : public TimedSpawner {
    BR_SCRIPT(CoinSpawner)
    CoinSpawner();
    br::ObjectRef coinAMMO;  // what is spawned

protected:
    const br::ObjectRef& SpawnTemplate() const override { return coinAMMO; }
};
