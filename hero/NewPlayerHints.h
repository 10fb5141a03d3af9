// Hints for a first-time player, one at a time over the level: walk into the portal for a
// weapon, then tap FIRE, then jump. Each stays up until the player has done it once, and
// once done it never shows again, on this run or any later one (the engine's hint memory,
// beside window.json). The hints only watch: they pause nothing, press nothing and change
// no one's state, and they are up only while the controls are, so never during a pause or
// on the death panel. Their words and arrows are scene data.
#pragma once

#include "hero/HEROSCRIPT.h"
#include "platform/core/script.h"

class NewPlayerHints : public br::Script {
    BR_SCRIPT(NewPlayerHints)
    br::Ref<HEROSCRIPT> player_script;
    br::ObjectRef controls;     // the fire button: hints are up only while the controls are
    br::ObjectRef portalHint;   // "walk into the portal", up until the first weapon is taken
    br::ObjectRef fireHint;     // "tap FIRE", up from then until the first shot
    br::ObjectRef jumpHint;     // "jump", up from then until the first jump
    br::ObjectRef portal;       // the weapon portal, which portalArrow hangs over
    br::ObjectRef portalArrow;  // in the world, so it stays over the portal as the camera moves
    float arrowLift = 2;        // world units from the portal's centre to the arrow's
    float jumpSpeed = 8;        // m/s upward that only a jump gives the hero
    float bobHeight = 0.1f;     // world units that the portal's arrow bobs, to catch the eye
    float bobPerSecond = 1.5f;

    // Names under which the hint memory keeps them.
    static constexpr const char* kPortal = "portal";
    static constexpr const char* kFire = "fire";
    static constexpr const char* kJump = "jump";

    void OnActivate() override;
    void PhysicsTick() override;
    void FrameTick() override;

private:
    void Watch();
    void Show();
    float Wave() const;  // -1 to 1, bobPerSecond times a second
    int heldSlot = 0;    // the slot held at the last look, and its count then
    int heldAmmo = 0;
};
