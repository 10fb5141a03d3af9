// What the nine weapon pickups share: a trigger in the level that selects its slot on the
// hero who touches it, and the slot's ammunition. Every touch, by anything that reaches the
// trigger, puts the ammunition back to the slot's starting count.
#pragma once

#include "hero/HEROSCRIPT.h"
#include "platform/core/script.h"

class WeaponPickup : public br::Script {
public:
    br::Ref<HEROSCRIPT> player_script;
    int currentAmmo;  // shots or throws left in this slot

    int Slot() const { return slot_; }
    int StartingAmmo() const { return startingAmmo_; }

    void OnTriggerBegin(br::SceneObject& other) override;

protected:
    WeaponPickup(int slot, int startingAmmo) : currentAmmo(startingAmmo), slot_(slot), startingAmmo_(startingAmmo) {}

    // The public fields, in the order every pickup class registers them.
    template <class C>
    static void DescribeFields(br::TypeBuilder<C>& t) {
        BR_FIELD(t, player_script);
        BR_FIELD(t, currentAmmo);
    }

private:
    const int slot_;  // 1 to 9
    const int startingAmmo_;
};
