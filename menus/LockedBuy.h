// A buy button that the shop has not enabled wears its locked face, grey and with a lock, so
// it never passes for one that can be bought; a tap on the face asks the shop's tip line to
// say why it is locked. The face is a button of its own above the buy button, up only while
// the buy button is disabled, so an enabled one takes its taps as before.
#pragma once

#include "menus/ShopTip.h"
#include "platform/core/script.h"
#include "platform/media/ui.h"

class LockedBuy : public br::Script {
    BR_SCRIPT(LockedBuy)
    int entry = 0;       // the shop entry whose buy button this script sits on, 0 to 6
    br::ObjectRef face;  // covers the buy button while it is disabled
    br::Ref<ShopTip> tip;

    // The locked face, on click.
    void Tapped();

    void OnActivate() override;
    void FrameTick() override;

private:
    void ShowFace();
};
