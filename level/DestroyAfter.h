// Ends its own object a set time after it appears: for effects that play once and go.
#pragma once

#include "platform/core/script.h"

class DestroyAfter : public br::Script {
    BR_SCRIPT(DestroyAfter)
    float seconds = 1;  // game time from creation to the end

    void OnCreate() override;
};
