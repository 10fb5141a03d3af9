// A component is a part attached to a scene object: a script, a rigid body, a collider,
// a sprite, a widget. Components are looked up on their object by type.
#pragma once

#include "platform/core/ref.h"

namespace br {

class SceneObject;
class Scene;

// Which object's transform changed (the one moved, turned or scaled; the object told may be
// it or one below it), and whether it only shifted: then everything at and below it keeps
// its turn, scale and place relative to it.
struct TransformChange {
    const SceneObject* moved = nullptr;
    bool shiftOnly = false;
};
class Engine;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;
    Engine& GetEngine() const;
    virtual const TypeInfo& Type() const = 0;

    // Engine-side hooks. The object is in a live scene (not a template) when these run.
    virtual void OnAttached() {}                                // the object joined the scene
    virtual void OnShownChanged(bool /*shownInScene*/) {}       // the object was shown or hidden in the scene
    virtual void OnTransformChanged(const TransformChange&) {}  // a script moved, turned or scaled the object
    virtual void OnDetached() {}                                // the object is destroyed or the scene ends

    // Set by the component itself when it wants OnTransformChanged.
    bool WantsTransformEvents() const { return wantsTransformEvents_; }

protected:
    bool wantsTransformEvents_ = false;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool attached_ = false;
};

}  // namespace br
