// Shows the kills of the current run on its own object's text label.
#pragma once

#include "platform/core/script.h"
#include "platform/media/ui.h"

class KillsScript : public br::Script {
    BR_SCRIPT(KillsScript)
    static int killsValue;  // bots destroyed in the current run
    br::Ref<br::TextLabel> kills;

    void OnActivate() override;
    void FrameTick() override;
};
