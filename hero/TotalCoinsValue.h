// Shows the bank as last written to the stored "Total Score" (not the counter itself).
#pragma once

#include "platform/core/script.h"
#include "platform/media/ui.h"

namespace br {
class Store;
}

class TotalCoinsValue : public br::Script {
    BR_SCRIPT(TotalCoinsValue)
    static int totalCoins;  // the bank: coins the player owns across runs
    // The program starting in the level or the main menu: the bank as the title would read it.
    static void ReadBankOnStart(const br::Store& stored, int firstScene);
    br::Ref<br::TextLabel> totalcoinsValue;

    void OnActivate() override;
    void FrameTick() override;
};
