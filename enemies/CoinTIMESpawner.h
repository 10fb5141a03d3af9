// Scatters slow-time coins over the middle of the level; each lasts 60.1 s unless picked up.
#pragma once

#include "enemies/TimedSpawner.h"

class CoinTIMESpawner : public TimedSpawner {
    BR_SCRIPT(CoinTIMESpawner)
    CoinTIMESpawner();
    br::ObjectRef coinTIME;  // what is spawned

protected:
    const br::ObjectRef& SpawnTemplate() const override { return coinTIME; }
};
