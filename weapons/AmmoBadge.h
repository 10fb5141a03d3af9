// The plate behind the ammunition count above the fire button: the held weapon's picture
// beside the count, on a dark backing that reads on sky and grass alike. It is up only while
// the hero holds a weapon and the controls are on the screen, so it goes with them at a
// pause or a death.
#pragma once

#include "hero/HEROSCRIPT.h"
#include "platform/core/script.h"
#include "platform/media/ui.h"

class AmmoBadge : public br::Script {
    BR_SCRIPT(AmmoBadge)
    br::Ref<HEROSCRIPT> player_script;  // whose flags say which weapon is held
    br::ObjectRef controls;             // the fire button: the plate is up only with it
    br::ObjectRef plate;                // the backing, with the picture and the count on it
    br::Ref<br::Image> icon;            // takes the picture of the weapon in his hands
    float iconHeight = 30;              // canvas units; the width follows the weapon's shape
    float iconMaxWidth = 64;

    void FrameTick() override;
};
