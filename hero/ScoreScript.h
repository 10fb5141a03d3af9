// Shows the run coins on its own object's text label.
#pragma once

#include "platform/core/script.h"
#include "platform/media/ui.h"

class ScoreScript : public br::Script {
    BR_SCRIPT(ScoreScript)
    static int coinsValue;  // run coins of the current run
    br::Ref<br::TextLabel> coins;

    void OnActivate() override;
    void FrameTick() override;
};
