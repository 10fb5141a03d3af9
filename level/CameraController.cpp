#include "level/CameraController.h"

#include <cmath>

void CameraController::Describe(br::TypeBuilder<CameraController>& t) {
    BR_FIELD(t, dumping);
    BR_FIELD(t, offset);
    BR_FIELD(t, isLeft);
}
BR_REGISTER(CameraController);

void CameraController::OnActivate() {
    // The side of the lead comes from isLeft alone.
    offset = {std::fabs(offset.x), offset.y};
    FindPlayer(isLeft);
}

void CameraController::FindPlayer(bool /*playerIsLeft*/) {
    player = FindWithTag("Player");
    if (!player) return;
    const br::Vec3 hero = player->Position();
    lastX = br::RoundToInt(hero.x);
    // Below and behind the hero; the first frames ease the camera up and ahead.
    Object().SetPosition({hero.x - offset.x, hero.y - offset.y, Object().Position().z});
}

void CameraController::FrameTick() {
    if (!player) return;
    const br::Vec3 hero = player->Position();

    // Turn only when the hero's rounded x changes, so small moves never swing the camera.
    const int r = br::RoundToInt(hero.x);
    if (r > lastX)
        isLeft = false;
    else if (r < lastX)
        isLeft = true;
    lastX = r;

    const br::Vec3 here = Object().Position();
    const br::Vec3 target{isLeft ? hero.x - offset.x : hero.x + offset.x, hero.y + offset.y, here.z};
    Object().SetPosition(br::Lerp(here, target, dumping * FrameTime()));
}
