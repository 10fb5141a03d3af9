// The first seconds of a run are calm: the spawners listed here start hidden in the scene
// data and are shown, so that they begin to spawn, only once `seconds` of game time of the
// run have passed. A newcomer gets to look around, find the portal and take a first shot
// before the whole level comes at him; every restart begins calm again.
#pragma once

#include <vector>

#include "platform/core/script.h"

class CalmStart : public br::Script {
    BR_SCRIPT(CalmStart)
    std::vector<br::ObjectRef> spawners;  // shown at the end of the calm
    float seconds = 10;                   // game time from the run's start

    void OnActivate() override;

private:
    void Begin();
};
