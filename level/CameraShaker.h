// Shakes the view when something explodes and plays the explosion sound. Sits on the object
// that carries the view, under the follow camera, and each frame sets that object's local
// position and rotation to the rest offsets plus the sum of the live shakes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/CameraShakeInstance.h"
#include "platform/core/script.h"
#include "platform/media/audio.h"

class CameraShaker : public br::Script {
    BR_SCRIPT(CameraShaker)
    br::Ref<br::AudioSource> aS;
    br::AudioClip explSound;
    // The shaker created last; the one everybody calls. Reads as empty once its scene ends.
    static br::Ref<CameraShaker> Instance;
    br::Vec3 DefaultPosInfluence{0.15f, 0.15f, 0.15f};
    br::Vec3 DefaultRotInfluence{1, 1, 1};
    br::Vec3 RestPositionOffset{0, 0, 0};
    br::Vec3 RestRotationOffset{0, 0, 0};  // Euler degrees

    // Plays the explosion sound at a random pitch and starts one shake.
    std::shared_ptr<CameraShakeInstance> ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                                   float fadeOutTime);

    void OnCreate() override;
    void FrameTick() override;
    void OnDestroyed() override;

    // The live shakes, oldest first.
    const std::vector<std::shared_ptr<CameraShakeInstance>>& Shakes() const { return cameraShakeInstances; }
    // The registered shaker under an object name, or null.
    static CameraShaker* Registered(const std::string& objectName);

private:
    // Every live shaker under its object's name.
    static std::map<std::string, CameraShaker*> instanceList;

    br::Vec3 posAddShake{0, 0, 0};
    br::Vec3 rotAddShake{0, 0, 0};  // degrees
    std::vector<std::shared_ptr<CameraShakeInstance>> cameraShakeInstances;
};
