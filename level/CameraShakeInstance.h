// One shake of the view: it fades in, holds or fades out, and follows 2D noise meanwhile.
// A plain object owned by the camera shaker's list. It has no clock of its own, so the
// shaker hands it the frame time and the game's random source.
#pragma once

#include "level/CameraShakeState.h"
#include "platform/common/math.h"
#include "platform/common/random.h"

class CameraShakeInstance {
public:
    // Starts fading in over fadeInTime seconds (at full strength at once when that is 0),
    // then fades out over fadeOutTime seconds.
    CameraShakeInstance(float magnitude, float roughness, float fadeInTime, float fadeOutTime, br::Random& rng);
    // Holds silent until StartFadeIn or StartFadeOut.
    CameraShakeInstance(float magnitude, float roughness, br::Random& rng);

    float Magnitude;
    float Roughness;
    br::Vec3 PositionInfluence{0, 0, 0};
    br::Vec3 RotationInfluence{0, 0, 0};
    bool DeleteOnInactive = true;

    // Advances the shake by frameTime seconds of game time; returns its offset now.
    br::Vec3 UpdateShake(float frameTime);
    void StartFadeOut(float fadeOutTime);
    void StartFadeIn(float fadeInTime);

    float ScaleRoughness() const { return roughMod; }
    void ScaleRoughness(float v) { roughMod = v; }
    float ScaleMagnitude() const { return magnMod; }
    void ScaleMagnitude(float v) { magnMod = v; }
    // Fade level: 0 silent, 1 full; not clamped.
    float NormalizedFadeTime() const { return currentFadeTime; }
    CameraShakeState CurrentState() const;

private:
    float roughMod = 1;
    float magnMod = 1;
    float fadeOutDuration;
    float fadeInDuration;
    bool sustain;  // fading in or holding
    float currentFadeTime;
    float tick;  // position along the noise
    br::Vec3 amt{0, 0, 0};
};
