// The armour bar: a slider that shows the hero's armour out of what an armour coin grants.
#pragma once

#include "platform/core/script.h"
#include "platform/media/ui.h"

class ARMORsystem : public br::Script {
    BR_SCRIPT(ARMORsystem)
public:
    br::Ref<br::Slider> slider;

    // A full bar of the given armour.
    void SetMaxHealth(int health);
    // The armour left.
    void SetHealth(int health);
};
