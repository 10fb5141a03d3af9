// Plays the level again from the start: a fresh run at normal pace.
#pragma once

#include "platform/core/script.h"

class RestartButton : public br::Script {
    BR_SCRIPT(RestartButton)

    void RestartGame();
};
