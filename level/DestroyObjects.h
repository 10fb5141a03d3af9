// Whatever carries this is removed the moment it reaches the kill line: stray shots,
// grenades, mines, coins and falling effects.
#pragma once

#include "platform/core/script.h"

class DestroyObjects : public br::Script {
    BR_SCRIPT(DestroyObjects)

    void OnTriggerBegin(br::SceneObject& other) override;
};
