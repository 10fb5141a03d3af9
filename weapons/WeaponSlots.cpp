/*
 * Turns a slot number into the hero's own field or the slot's pickup. Three tables of member
 * pointers serve the flag and object accessors, Held scans the flags through one of them, and
 * Pickup chooses its reference by switch. Nothing is stored here, so a write through a returned
 * reference changes the hero directly.
 */
#include "weapons/WeaponSlots.h"

#include "hero/HEROSCRIPT.h"
#include "weapons/GUN1.h"
#include "weapons/GUN2.h"
#include "weapons/GUN3.h"
#include "weapons/GUN4.h"
#include "weapons/GUN5.h"
#include "weapons/GUN6.h"
#include "weapons/GUN9.h"
#include "weapons/Granade8.h"
#include "weapons/MINE7.h"
#include "weapons/Weapon.h"

namespace {

// Position is the mapping: index 6 holds GetMINE7, so slot 7 selects it. The three tables must
// keep the same order.
constexpr bool HEROSCRIPT::*kFlags[] = {
    &HEROSCRIPT::GetGUN1, &HEROSCRIPT::GetGUN2,  &HEROSCRIPT::GetGUN3,     &HEROSCRIPT::GetGUN4, &HEROSCRIPT::GetGUN5,
    &HEROSCRIPT::GetGUN6, &HEROSCRIPT::GetMINE7, &HEROSCRIPT::GetGRANADE8, &HEROSCRIPT::GetGUN9,
};
constexpr br::ObjectRef HEROSCRIPT::*kHands[] = {
    &HEROSCRIPT::Gun1hands,  &HEROSCRIPT::Gun2hands,     &HEROSCRIPT::Gun3hands,
    &HEROSCRIPT::Gun4hands,  &HEROSCRIPT::Gun5hands,     &HEROSCRIPT::Gun6hands,
    &HEROSCRIPT::Mine7hands, &HEROSCRIPT::Granade8hands, &HEROSCRIPT::Gun9hands,
};
constexpr br::ObjectRef HEROSCRIPT::*kNoHands[] = {
    &HEROSCRIPT::Gun1NOhands,  &HEROSCRIPT::Gun2NOhands,     &HEROSCRIPT::Gun3NOhands,
    &HEROSCRIPT::Gun4NOhands,  &HEROSCRIPT::Gun5NOhands,     &HEROSCRIPT::Gun6NOhands,
    &HEROSCRIPT::Mine7NOhands, &HEROSCRIPT::Granade8NOhands, &HEROSCRIPT::Gun9NOhands,
};

}  // namespace

// The slot must be 1 to 9; the 0 that Held gives for no weapon would index before the table.
bool& WeaponSlots::Flag(HEROSCRIPT& hero, int slot) { return hero.*kFlags[slot - 1]; }
bool WeaponSlots::Flag(const HEROSCRIPT& hero, int slot) { return hero.*kFlags[slot - 1]; }
br::ObjectRef& WeaponSlots::Hands(HEROSCRIPT& hero, int slot) { return hero.*kHands[slot - 1]; }
br::ObjectRef& WeaponSlots::NoHands(HEROSCRIPT& hero, int slot) { return hero.*kNoHands[slot - 1]; }

int WeaponSlots::Held(const HEROSCRIPT& hero) {
    int held = 0;
    // There is no early exit, so with flags 2 and 5 both set the result is 5.
    for (int slot = kFirst; slot <= kLast; ++slot)
        if (Flag(hero, slot)) held = slot;
    return held;
}

template <class Holder>
WeaponPickup& WeaponSlots::Pickup(const Holder& holder, int slot) {
    switch (slot) {
        case 1:
            return *holder.gun1_script;
        case 2:
            return *holder.gun2_script;
        case 3:
            return *holder.gun3_script;
        case 4:
            return *holder.gun4_script;
        case 5:
            return *holder.gun5_script;
        case 6:
            return *holder.gun6_script;
        case 7:
            return *holder.mine7_script;
        case 8:
            return *holder.granade8_script;
        // Slot 9 lands here, and so does any number outside 1 to 8, including 0.
        default:
            return *holder.gun9_script;
    }
}
// The template's body is in this file, so each holder type used elsewhere needs its instantiation
// here to link.
template WeaponPickup& WeaponSlots::Pickup(const HEROSCRIPT&, int);
template WeaponPickup& WeaponSlots::Pickup(const Weapon&, int);
