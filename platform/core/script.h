// The base of every game script. The engine calls, for scripts on shown objects:
//   OnCreate      once, when the object first exists shown in the scene (a spawned copy:
//                 inside the spawn call);
//   OnActivate    once, before the script's first frame tick or physics tick;
//   PhysicsTick   every physics step, before the world steps;
//   FrameTick     every frame, also at time scale 0;
//   OnTriggerBegin / OnCollisionBegin  when a contact with another object begins;
//   OnDestroyed   when the object is destroyed or its scene ends.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/common/math.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace br {

class Random;
class Store;
class HintMemory;
class PhysicsWorld;
class AdService;
class Application;
class Mixer;
struct SceneLoad;

class Script : public Component {
public:
    static constexpr const char* kTypeName = "Script";
    static void Describe(TypeBuilder<Script>&) {}

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void PhysicsTick() {}
    virtual void FrameTick() {}
    virtual void OnTriggerBegin(SceneObject& /*other*/) {}
    virtual void OnCollisionBegin(SceneObject& /*other*/) {}
    virtual void OnDestroyed() {}

    bool Created() const { return created_; }
    bool Activated() const { return activated_; }

    // Calls one of this script's registered methods by name after the given seconds of
    // game time. Several may be pending; none is ever cancelled. They still come due while
    // the object is hidden, and are dropped if it is destroyed.
    void Later(std::string_view method, float seconds);

protected:
    // The clock (game time, in seconds).
    float Time() const;
    float FrameTime() const;
    float TimeScale() const;
    void SetTimeScale(float scale);

    // Services.
    Random& Rng() const;
    Store& Stored() const;
    HintMemory& Hints() const;
    PhysicsWorld& Physics() const;
    AdService& Ads() const;
    Application& App() const;
    Mixer& AudioMixer() const;

    // The scene.
    SceneObject* FindWithTag(std::string_view tag) const;  // shown objects only
    // Spawns a copy of a template or a live object, shown or hidden as the source is now.
    SceneObject* Spawn(const ObjectRef& source, Vec3 position, Quat rotation = Quat::Identity()) const;
    void Destroy(SceneObject& object, float delaySeconds = 0) const;
    void LoadScene(int number) const;
    std::shared_ptr<SceneLoad> LoadSceneInBackground(int number) const;
    // True once this frame has asked for a scene load: the scene ends at the end of the frame.
    bool SceneEnding() const;

    // Starts a waiting routine; its first step runs before this returns.
    void StartRoutine(Routine routine);

    // A handler for an answer that a service gives later, between frames (an ad's result):
    // it calls the method on this script under the engine's guard, and does nothing once
    // this object is gone (the scene may have changed in the meantime).
    template <class S, class A>
    std::function<void(A)> AnswerTo(void (S::*method)(A), const char* name) {
        S* self = static_cast<S*>(this);
        return [alive = ObjectRef(&Object()), self, method, name](A answer) {
            if (alive.Get()) Guarded(*self, name, [&] { (self->*method)(answer); });
        };
    }

    // A component on this script's own object.
    template <class T>
    Ref<T> Own() const {
        return Ref<T>(Object().Get<T>());
    }

private:
    static void Guarded(Script& script, const char* what, const std::function<void()>& call);

    friend class Scene;
    bool created_ = false;
    bool activated_ = false;
    bool shownInScene_ = false;  // in the scene and shown: it may activate and tick
    int physicsSlot_ = -1;       // position in the scene's physics tick list, if in it
    int frameSlot_ = -1;         // position in the scene's frame tick list, if in it
};

// The component as a script, or null: the type's own flag, cheaper than a dynamic_cast on
// the paths that look at every component (contacts, showing and hiding).
inline Script* AsScript(Component* c) { return c->Type().isScript ? static_cast<Script*>(c) : nullptr; }

}  // namespace br

// Shorthand for script classes.
#define BR_SCRIPT(Class) BR_COMPONENT(Class)
