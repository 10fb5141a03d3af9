// A scene object: a node of the current scene (or of a template) with a name, a tag, a
// physics layer, a shown flag, a transform and attached components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace br {

class Scene;
struct TypeInfo;

enum class Space { Self, World };

// The one copy of a tag that every object with it points at; lives as long as the program.
const std::string* InternTag(std::string_view tag);

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name, bool isTemplate);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The object's address, unique among the live objects of its scene (templates among
    // templates): the names from the root down, joined by '/', as in "FuelTanks/RedTankA/TankBody".
    // A spawned copy gets '#' and its number among the copies of that name ("BasicBot#17"), and
    // a second object of one name under one parent '#2'. Fixed when the object is made.
    const std::string& Path() const { return path_; }
    const std::string& Tag() const { return *tag_; }
    void SetTag(std::string tag);
    bool HasTag(std::string_view tag) const { return *tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Shown flag of this object alone, and whether it is shown in the scene (it and all its
    // parents shown). Hidden objects get no frame ticks, physics ticks or contacts.
    bool ShownSelf() const { return shownSelf_; }
    bool Shown() const { return shownInScene_; }
    void SetShown(bool shown);

    bool IsTemplate() const { return isTemplate_; }
    bool Alive() const { return life_->alive; }
    ObjectRef Self() { return ObjectRef(this); }
    const LifeToken& Life() const { return life_; }
    Scene& GetScene() const { return *scene_; }

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    SceneObject* FindChild(std::string_view name) const;  // direct children only

    // Transform: local values are relative to the parent.
    Vec3 LocalPosition() const { return localPos_; }
    Quat LocalRotation() const { return localRot_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return localRot_.ToEuler(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::FromEuler(degrees)); }
    void SetLocalScale(Vec3 s);

    // In the header: a root's are its local values, asked for many times a frame.
    Vec3 Position() const { return parent_ ? parent_->ToWorld(localPos_) : localPos_; }
    Quat Rotation() const { return parent_ ? parent_->Rotation() * localRot_ : localRot_; }
    // The per-axis product of the scales up the tree.
    Vec3 Scale() const { return parent_ ? br::Scale(parent_->Scale(), localScale_) : localScale_; }
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
    // Moves by delta, along the object's own axes (Space::Self) or the world's.
    void Translate(Vec3 delta, Space space = Space::Self);
    // The object's own +x axis in the world.
    Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    // World point of a point given in the object's own space, and back.
    Vec3 ToWorld(Vec3 local) const;

    // Components.
    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* Get(const TypeInfo& type) const;
    template <class T>
    T& Add() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Used by the physics layer when a body moved the object: no transform events.
    void SetWorldPoseFromPhysics(Vec3 position, Quat rotation);

private:
    friend class Scene;
    void SetParentInternal(SceneObject* parent) { parent_ = parent; }
    void UpdateShownInScene(bool parentShown);
    // Tells the components at and below this object that wish to hear of it; an object with
    // neither components nor children (a marker such as a ground check) is passed over here.
    void NotifyTransformChanged(const TransformChange& change) {
        if (inScene_ && !(components_.empty() && children_.empty())) TellTransformChanged(change);
    }
    void TellTransformChanged(const TransformChange& change);
    void MarkDead();

    Scene* scene_;
    std::string name_;
    std::string path_;
    const std::string* tag_ = InternTag("Untagged");  // tags are few and shared: one copy of each
    int layer_ = 0;
    bool shownSelf_ = true;
    bool shownInScene_ = false;  // set when the object joins the scene
    bool isTemplate_;
    bool inScene_ = false;       // attached to the live scene (not a template, not yet spawned)
    LifeToken life_ = std::make_shared<br::Life>();

    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};

    int tagIndexSlot_ = -1;   // position in the scene's shown-by-tag index
    uint32_t rootSlot_ = 0;   // position among the scene's roots, for a root
};

}  // namespace br
