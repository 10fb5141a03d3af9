// Fits the death panel to what it holds: the double-coins button is there only after a run
// that earned coins, and either way the panel ends a margin below its last button.
#pragma once

#include "platform/core/script.h"

class DeathPanelFit : public br::Script {
    BR_SCRIPT(DeathPanelFit)
    br::ObjectRef videoButton;    // the double-coins button, the panel's last row
    float heightWithVideo = 520;  // canvas units
    float heightWithoutVideo = 420;

    void FrameTick() override;
};
