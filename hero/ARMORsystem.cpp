/*
 * SetMaxHealth fixes the scale for later SetHealth calls, which may go below zero: a hit at armour
 * 0 sends -1.
 */
#include "hero/ARMORsystem.h"

void ARMORsystem::Describe(br::TypeBuilder<ARMORsystem>& t) { BR_FIELD(t, slider); }
BR_REGISTER(ARMORsystem);

void ARMORsystem::SetMaxHealth(int health) {
    slider->SetMax(static_cast<float>(health));
    slider->SetValue(static_cast<float>(health));
}

void ARMORsystem::SetHealth(int health) { slider->SetValue(static_cast<float>(health)); }
