/*
 * Hands a script's requests on and keeps no state of its own. The clock, the services and scene
 * loads go to the engine; objects, physics, delayed calls and routines go to the scene. Delayed
 * calls and routines also pass the script itself, which ties them to it.
 */
#include "platform/core/script.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/store.h"

namespace br {

// The name is checked when the call is requested, not when it comes due. A method that takes an
// argument is refused like an unknown one, since a delayed call has no value to give it; the
// refusal is reported and nothing is queued.
void Script::Later(std::string_view method, float seconds) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m || m->arg != MethodInfo::Arg::None) {
        GetEngine().Report(Type().name + " asked for a delayed call of '" + std::string(method) +
                           "', which it has not registered");
        return;
    }
    GetScene().Later(*this, *m, seconds);
}

float Script::Time() const { return static_cast<float>(GetEngine().GetClock().GameTime()); }
float Script::FrameTime() const { return GetEngine().GetClock().FrameTime(); }
float Script::TimeScale() const { return GetEngine().GetClock().TimeScale(); }
void Script::SetTimeScale(float scale) { GetEngine().GetClock().SetTimeScale(scale); }

Random& Script::Rng() const { return GetEngine().Rng(); }
Store& Script::Stored() const { return GetEngine().Stored(); }
HintMemory& Script::Hints() const { return GetEngine().Hints(); }
PhysicsWorld& Script::Physics() const { return GetScene().Physics(); }
AdService& Script::Ads() const { return GetEngine().Ads(); }
Application& Script::App() const { return GetEngine().App(); }
Mixer& Script::AudioMixer() const { return GetEngine().AudioMixer(); }

SceneObject* Script::FindWithTag(std::string_view tag) const { return GetScene().FindWithTag(tag); }

// The source must refer to an object, as it is dereferenced before the scene is called.
SceneObject* Script::Spawn(const ObjectRef& source, Vec3 position, Quat rotation) const {
    return GetScene().Spawn(*source, position, rotation);
}

void Script::Destroy(SceneObject& object, float delaySeconds) const { GetScene().Destroy(object, delaySeconds); }

void Script::LoadScene(int number) const { GetEngine().RequestLoad(number); }
bool Script::SceneEnding() const { return GetEngine().LoadRequested(); }

std::shared_ptr<SceneLoad> Script::LoadSceneInBackground(int number) const {
    return GetEngine().RequestBackgroundLoad(number);
}

void Script::StartRoutine(Routine routine) { GetScene().StartRoutine(*this, std::move(routine)); }

// AnswerTo is a template in the header; going through this function keeps the Scene definition out
// of it.
void Script::Guarded(Script& script, const char* what, const std::function<void()>& call) {
    Scene::SafeCall(script, what, call);
}

}  // namespace br
