// A spawner that places one copy every spawnRate seconds of game time, the first in its
// first frame. The next spawn is counted from now, so a pause never causes a burst of
// missed spawns. Coins get a lifetime; bots live until they die.
#pragma once

#include "enemies/StretchSpawner.h"

class TimedSpawner : public StretchSpawner {
public:
    float spawnRate = 2;  // seconds of game time between spawns

    void FrameTick() override;

protected:
    // lifetime: seconds of game time each copy lasts; 0 for copies that end on their own.
    TimedSpawner(Stretch stretch, float lifetime) : StretchSpawner(stretch), lifetime_(lifetime) {}
    // The template field of the class (Enemy, coinAMMO or coinTIME).
    virtual const br::ObjectRef& SpawnTemplate() const = 0;

    float nexSpawn = 0;  // game time after which the next spawn is due

private:
    float lifetime_;
};
