// The weapon portal: holds the nine pickups and offers one at a time, drawn at random from
// those that the shop level allows, and draws again every 7 s of game time. The shotgun and
// the grenade are there from the start; each purchase in the shop adds the weapon bought.
#pragma once

#include "platform/core/script.h"

class Portal : public br::Script {
    BR_SCRIPT(Portal)
    br::ObjectRef Gun1;  // the pickups, by slot
    br::ObjectRef Gun2;
    br::ObjectRef Gun3;
    br::ObjectRef Gun4;
    br::ObjectRef Gun5;
    br::ObjectRef Gun6;
    br::ObjectRef Mine;
    br::ObjectRef Gran;
    br::ObjectRef Gun9;
    int check = 0;          // drawn position in the offer list, from 1; 0: nothing waits to be shown
    int isShipGunSold = 0;  // the shop level, read from the stored values every frame

    // Puts the level's offer away and draws the next one; re-run 7 s after each showing.
    void OnActivate() override;
    void FrameTick() override;

    static constexpr int kTopLevel = 7;  // all seven shop weapons bought
    // The pickup at a position (from 1) of a level's offer list, or null past its end.
    br::ObjectRef* Offer(int level, int position);
};
