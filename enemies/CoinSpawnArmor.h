// Places one armour coin near x = 21 when the level starts; it stays until picked up.
#pragma once

#include "enemies/StretchSpawner.h"

class CoinSpawnArmor : public StretchSpawner {
    BR_SCRIPT(CoinSpawnArmor)
    CoinSpawnArmor();
    br::ObjectRef coinARMOR;  // what is spawned

    void OnActivate() override;
};
