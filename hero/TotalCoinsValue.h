// Shows the bank as last written to the stored "Total Score" (not the counter itself).
#pragma once

#include "platform/core/script.h"
#include "platform/media/ui.h"

class TotalCoinsValue : public br::Script {
    BR_SCRIPT(TotalCoinsValue)
    static int totalCoins;  // the bank: coins the player owns across runs
    br::Ref<br::TextLabel> totalcoinsValue;

    void OnActivate() override;
    void FrameTick() override;
};
