/*
 * Burns the fuse down each frame; FuseBurntDown must set hasExploded, or it would run again next
 * frame.
 */
#include "weapons/FusedExplosive.h"

void FusedExplosive::FrameTick() {
    countdowm -= FrameTime();
    if (countdowm <= 0 && !hasExploded) FuseBurntDown();
}
