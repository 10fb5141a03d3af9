// A scene: the tree of live objects, the templates that scripts copy, and everything that
// belongs to them (delayed calls, waiting routines, timed destroys, the physics world).
// Loading another scene ends all of it.
#pragma once

#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/path_index.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace br {

class Engine;
class Script;
class PhysicsWorld;
struct MethodInfo;

struct PhysicsSettings {
    Vec2 gravity{0, -9.81f};
    float step = 0.02f;                          // seconds of game time per physics step
    std::vector<std::string> layers{"Default"};  // index = layer number
    // collide[a] has bit b set when layers a and b collide. Default: everything collides.
    std::vector<uint32_t> collide = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    // triggersMeet[a] has bit b set when a trigger on layer a meets a trigger on layer b
    // (on top of collide). Two triggers that nothing hears of need not meet at all.
    std::vector<uint32_t> triggersMeet = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    // triggerReaches[a] has bit b set when a trigger on layer a meets anything (solid or
    // trigger) on layer b (on top of collide). One way: what layer b's triggers meet on a
    // is up to triggerReaches[b].
    std::vector<uint32_t> triggerReaches = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    int LayerByName(std::string_view name) const;  // -1 when unknown
};

class Scene {
public:
    Scene(Engine& engine, int number, PhysicsSettings physics = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine_; }
    int Number() const { return number_; }
    PhysicsWorld& Physics() const { return *physics_; }
    const PhysicsSettings& PhysicsConfig() const { return physicsSettings_; }

    // Building. Objects made before Start() join the scene when it starts; later ones at once.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject& CreateTemplate(std::string name, SceneObject* parent = nullptr);

    // Lookups.
    SceneObject* FindWithTag(std::string_view tag) const;  // shown objects only, by index
    SceneObject* Find(std::string_view name) const;        // any live object, first by tree order
    SceneObject* FindTemplate(std::string_view name) const;
    // By exact path (SceneObject::Path): a live object, or a template or a part of one.
    SceneObject* FindByPath(const std::string& path) const;
    SceneObject* FindTemplateByPath(const std::string& path) const;
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    const std::vector<std::unique_ptr<SceneObject>>& Templates() const { return templates_; }
    // Every live object of the scene, parents before children, in tree order.
    void ForEachObject(const std::function<void(SceneObject&)>& f) const;

    // Copies source (a template or a live object) and its subtree as a new root object at
    // the given world position and rotation. References inside the copied subtree point to
    // the copy's own parts. The copy is shown or hidden as the source is now.
    SceneObject* Spawn(const SceneObject& source, Vec3 position, Quat rotation);
    // Destroys now (delay <= 0) or after delay seconds of game time. Destroying what is
    // already gone does nothing.
    void Destroy(SceneObject& object, float delaySeconds = 0);

    // Delayed calls and waiting routines.
    void Later(Script& script, const MethodInfo& method, float seconds);
    void StartRoutine(Script& script, Routine routine);

    // The frame's steps, run by the engine in its order. Start runs the creation and then
    // the activation of every shown script, so a started scene is ready for input.
    void Start();
    void RunActivations();
    void RunPhysicsTicks();
    void StepPhysics(float dt);  // one step of the physics world
    void DeliverContacts();      // the contacts that began in it, to the scripts
    void RunFrameTicks();
    void RunDueCalls();
    void RunDueDestroys();
    void ReleaseDestroyed();

    // Scripts on shown objects (those that may tick); for counting and benchmarks.
    size_t TickingScripts() const;
    // Waiting routines still waiting; for tests.
    size_t RunningRoutines() const { return routines_.size(); }

    // Runs a script callback, catching and reporting a broken reference in the scene data.
    template <class F>
    static void SafeCall(Script& script, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportFailure(script, what, e);
        }
    }
    static void ReportFailure(Script& script, const char* what, const std::exception& e);

private:
    friend class SceneObject;
    void Join(SceneObject& o);
    void JoinTree(SceneObject& o, bool parentShown);
    void RunCreation(SceneObject& o);
    void OnShownInSceneChanged(SceneObject& o, bool shown);
    void OnTagChanged(SceneObject& o, const std::string* oldTag);
    void AddToTagIndex(SceneObject& o);
    void RemoveFromTagIndex(SceneObject& o);
    void DestroyNow(SceneObject& o);
    void AssignPath(SceneObject& o, bool spawnedCopy);
    void CopyInto(const SceneObject& src, SceneObject& dst,
                  std::unordered_map<const SceneObject*, SceneObject*>& objMap,
                  std::unordered_map<const Component*, Component*>& compMap);

    Engine& engine_;
    int number_;
    PhysicsSettings physicsSettings_;
    std::unique_ptr<PhysicsWorld> physics_;
    bool started_ = false;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    // Tops of the subtrees destroyed this frame; they are freed at its end. Only these are
    // looked at then, so the hidden objects that stay in a scene for good cost nothing.
    std::vector<SceneObject*> deadTops_;

    std::unordered_map<std::string, std::vector<SceneObject*>> shownByTag_;

    // Paths in use, for live objects and for templates, and the last '#' number given to
    // each path of names; numbers are never given twice, so a path names one object for the
    // whole scene.
    PathIndex liveByPath_;
    PathIndex templatesByPath_;
    std::unordered_map<std::string, uint32_t> lastNumber_;

    // The scripts on shown objects whose class has a physics tick, and those with a frame
    // tick, each in the order they were shown; a hidden one leaves a null, compacted after
    // the frame ticks.
    struct TickList {
        std::vector<Script*> scripts;
        size_t nulls = 0;
        void Add(Script& s, int& slot);
        void Remove(int& slot);
        void Compact(int Script::*slot);
    };
    void StartTicking(Script& s);
    void StopTicking(Script& s);
    TickList physicsTicks_, frameTicks_;
    size_t shownScripts_ = 0;
    std::vector<Ref<Script>> pendingActivation_;

    // A call asked for at game time `asked` comes due once the game time has reached `due`
    // and moved on from `asked`: one of 0 s waits for time to run, like any other.
    struct DueCall {
        double due;
        double asked;
        uint64_t seq;
        Ref<Script> script;
        const MethodInfo* method;
        bool operator>(const DueCall& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    std::priority_queue<DueCall, std::vector<DueCall>, std::greater<>> calls_;
    uint64_t callSeq_ = 0;

    struct DueDestroy {
        double due;
        uint64_t seq;
        ObjectRef object;
        bool operator>(const DueDestroy& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    std::priority_queue<DueDestroy, std::vector<DueDestroy>, std::greater<>> destroys_;
    uint64_t destroySeq_ = 0;

    struct RunningRoutine {
        Ref<Script> script;
        Routine routine;
    };
    std::vector<RunningRoutine> routines_;
};

}  // namespace br
