#include "level/CameraShakeInstance.h"

CameraShakeInstance::CameraShakeInstance(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                                         br::Random& rng)
    : Magnitude(magnitude),
      Roughness(roughness),
      fadeOutDuration(fadeOutTime),
      fadeInDuration(fadeInTime),
      sustain(fadeInTime > 0),
      // Without a fade-in the shake starts at full strength and fades out at once.
      currentFadeTime(fadeInTime > 0 ? 0.0f : 1.0f),
      tick(static_cast<float>(rng.Range(-100, 100))) {}

CameraShakeInstance::CameraShakeInstance(float magnitude, float roughness, br::Random& rng)
    : Magnitude(magnitude),
      Roughness(roughness),
      fadeOutDuration(0),
      fadeInDuration(0),
      sustain(true),
      currentFadeTime(0),
      tick(static_cast<float>(rng.Range(-100, 100))) {}

br::Vec3 CameraShakeInstance::UpdateShake(float frameTime) {
    // Sample the noise where the last step left the tick; centred on 0.
    amt = {br::PerlinNoise(tick, 0) - 0.5f, br::PerlinNoise(0, tick) - 0.5f, br::PerlinNoise(tick, tick) - 0.5f};

    if (fadeInDuration > 0 && sustain) {
        if (currentFadeTime < 1)
            currentFadeTime += frameTime / fadeInDuration;
        else if (fadeOutDuration > 0)
            sustain = false;
    }
    if (!sustain) {
        // A fade-out of no length ends the shake at its first step of time, instead of
        // dividing by zero; at time scale 0 it holds like every other shake.
        if (fadeOutDuration > 0)
            currentFadeTime -= frameTime / fadeOutDuration;
        else if (frameTime > 0)
            currentFadeTime = 0;
    }

    // A fading shake also slows down along the noise.
    if (sustain)
        tick += frameTime * Roughness * roughMod;
    else
        tick += frameTime * Roughness * roughMod * currentFadeTime;

    return amt * (Magnitude * magnMod * currentFadeTime);
}

void CameraShakeInstance::StartFadeOut(float fadeOutTime) {
    if (fadeOutTime == 0) currentFadeTime = 0;
    fadeOutDuration = fadeOutTime;
    fadeInDuration = 0;
    sustain = false;
}

void CameraShakeInstance::StartFadeIn(float fadeInTime) {
    if (fadeInTime == 0) currentFadeTime = 1;
    fadeInDuration = fadeInTime;
    fadeOutDuration = 0;
    sustain = true;
}

CameraShakeState CameraShakeInstance::CurrentState() const {
    if (currentFadeTime < 1 && sustain && fadeInDuration > 0) return CameraShakeState::FadingIn;
    if (!sustain && currentFadeTime > 0) return CameraShakeState::FadingOut;
    if (sustain) return CameraShakeState::Sustained;
    return CameraShakeState::Inactive;
}
