// One line in the shop that answers a tap on a locked buy button: the weapon to buy before
// it, or the coins still missing for the next one. It goes after a few seconds, or as soon
// as a purchase makes it stale.
#pragma once

#include <string>
#include <vector>

#include "platform/core/script.h"
#include "platform/media/ui.h"

class ShopTip : public br::Script {
    BR_SCRIPT(ShopTip)
    br::Ref<br::TextLabel> label;
    // By shop level 0 to 6: what to buy next ("BUY THE SHIP GUN FIRST", ...).
    std::vector<std::string> buyFirst;
    // For the next weapon while the bank is short; "{coins}" stands for the coins missing.
    std::string needCoins;
    float showSeconds = 3;  // game time

    // Says why the buy button of shop entry `entry` (0 to 6) is locked.
    void Explain(int entry);

    void OnActivate() override;
    void FrameTick() override;

private:
    void Say(const std::string& text);
    float hideAt = 0;
    int levelWhenSaid = 0;
};
