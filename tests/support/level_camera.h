// The level's camera as the bot and weapon fixtures build it in code.
#pragma once

#include "level/CameraShaker.h"
#include "platform/core/scene.h"
#include "platform/media/audio.h"

namespace brtest {

// The follow camera's rig with its view under it, which shakes (and sounds) at explosions;
// gives back the view's shaker.
inline CameraShaker& AddShakingCamera(br::Scene& scene) {
    br::SceneObject& rig = scene.CreateObject("FollowCamera");
    br::SceneObject& view = scene.CreateObject("CameraView", &rig);
    auto& source = view.Add<br::AudioSource>();
    CameraShaker& shaker = view.Add<CameraShaker>();
    shaker.aS = &source;
    shaker.explSound = {"explosion"};
    return shaker;
}

}  // namespace brtest
