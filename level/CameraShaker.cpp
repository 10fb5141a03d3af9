#include "level/CameraShaker.h"

#include "level/CameraUtilities.h"
#include "platform/common/random.h"

br::Ref<CameraShaker> CameraShaker::Instance;
std::map<std::string, CameraShaker*> CameraShaker::instanceList;

void CameraShaker::Describe(br::TypeBuilder<CameraShaker>& t) {
    BR_FIELD(t, aS);
    BR_FIELD(t, explSound);
    BR_FIELD(t, DefaultPosInfluence);
    BR_FIELD(t, DefaultRotInfluence);
    BR_FIELD(t, RestPositionOffset);
    BR_FIELD(t, RestRotationOffset);
}
BR_REGISTER(CameraShaker);

std::shared_ptr<CameraShakeInstance> CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                                             float fadeOutTime) {
    // Each blast sounds a little different.
    aS->pitch = Rng().Range(0.9f, 1.1f);
    aS->PlayOneShot(explSound);

    auto shake = std::make_shared<CameraShakeInstance>(magnitude, roughness, fadeInTime, fadeOutTime, Rng());
    shake->PositionInfluence = DefaultPosInfluence;
    shake->RotationInfluence = DefaultRotInfluence;
    cameraShakeInstances.push_back(shake);
    return shake;
}

void CameraShaker::OnCreate() {
    Instance = this;
    // A second shaker under a name already taken is not listed, but still becomes the one called.
    instanceList.emplace(Object().Name(), this);
}

void CameraShaker::FrameTick() {
    posAddShake = {0, 0, 0};
    rotAddShake = {0, 0, 0};

    const float dt = FrameTime();
    for (size_t i = 0; i < cameraShakeInstances.size();) {
        CameraShakeInstance& shake = *cameraShakeInstances[i];
        const CameraShakeState state = shake.CurrentState();
        if (state == CameraShakeState::Inactive && shake.DeleteOnInactive) {
            cameraShakeInstances.erase(cameraShakeInstances.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (state != CameraShakeState::Inactive) {
            // Position and rotation each advance the shake, so it runs twice per frame.
            posAddShake += CameraUtilities::MultiplyVectors(shake.UpdateShake(dt), shake.PositionInfluence);
            rotAddShake += CameraUtilities::MultiplyVectors(shake.UpdateShake(dt), shake.RotationInfluence);
        }
        ++i;
    }

    Object().SetLocalPosition(posAddShake + RestPositionOffset);
    Object().SetLocalEulerAngles(rotAddShake + RestRotationOffset);
}

void CameraShaker::OnDestroyed() {
    // Only our own entry: a shaker that was never listed leaves the listed one alone.
    auto it = instanceList.find(Object().Name());
    if (it != instanceList.end() && it->second == this) instanceList.erase(it);
}

CameraShaker* CameraShaker::Registered(const std::string& objectName) {
    auto it = instanceList.find(objectName);
    return it == instanceList.end() ? nullptr : it->second;
}
