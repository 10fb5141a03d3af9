// The level's follow camera: trails the hero with a lag, offset.x ahead of him on the side he
// last walked toward and offset.y above him. Sits on the follow camera's own object; the view
// and its shaker sit on a child, so that follow and shake add up.
#pragma once

#include "platform/core/script.h"

class CameraController : public br::Script {
    BR_SCRIPT(CameraController)
    float dumping = 2;      // share of the gap closed per second of game time
    br::Vec2 offset{2, 1};  // lead ahead of the hero (made non-negative) and height above him
    bool isLeft = false;    // the hero last walked toward -x

    // Finds the hero and puts the camera at its start place (the same for either side).
    void FindPlayer(bool playerIsLeft);

    void OnActivate() override;
    void FrameTick() override;

private:
    br::ObjectRef player;
    int lastX = 0;  // the hero's x rounded (halves to even), as of the last frame tick
};
