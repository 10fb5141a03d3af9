/*
 * Keeps the state of one node in the scene tree and passes its changes on to the scene and to the
 * nodes below. World positions and rotations aren't stored but worked out through the parents, so
 * the world setters convert to local values first. Tag changes, shown changes and new components
 * reach scene_ only once inScene_ is set. Death is a flag in life_, and a dead child can still sit
 * in children_, so walks down the tree skip it.
 */
#include "platform/core/scene_object.h"

#include <unordered_set>

#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace br {

const std::string* InternTag(std::string_view tag) {
    // Nodes of an unordered set stay where they are as it grows.
    static std::unordered_set<std::string> tags;
    // For a tag already in the set, emplace returns the existing node, so equal tags share one
    // address.
    return &*tags.emplace(tag).first;
}

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), isTemplate_(isTemplate) {}

SceneObject::~SceneObject() { life_->alive = false; }

void SceneObject::SetTag(std::string tag) {
    if (tag == *tag_) return;
    // Still valid after tag_ moves on, since interned strings are not freed.
    const std::string* old = tag_;
    tag_ = InternTag(tag);
    if (inScene_) scene_->OnTagChanged(*this, old);
}

void SceneObject::SetShown(bool shown) {
    if (shown == shownSelf_ || !Alive()) return;
    shownSelf_ = shown;
    if (!inScene_) return;
    const bool parentShown = parent_ ? parent_->shownInScene_ : true;
    UpdateShownInScene(parentShown);
    // Runs after the walk above, so the whole subtree already has its new flags. Under a hidden
    // parent nothing is created yet.
    if (shownInScene_) scene_->RunCreation(*this);
}

void SceneObject::UpdateShownInScene(bool parentShown) {
    const bool now = parentShown && shownSelf_ && Alive();
    if (now != shownInScene_) {
        shownInScene_ = now;
        scene_->OnShownInSceneChanged(*this, now);
    }
    for (auto& c : children_)
        if (c->Alive()) c->UpdateShownInScene(now);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->Alive() && c->name_ == name) return c.get();
    return nullptr;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    // True says that only the position changed; rotation and scale pass false.
    NotifyTransformChanged({this, true});
}
void SceneObject::SetLocalRotation(Quat q) {
    localRot_ = q;
    NotifyTransformChanged({this, false});
}
void SceneObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    NotifyTransformChanged({this, false});
}

Vec3 SceneObject::ToWorld(Vec3 local) const {
    return Position() + Rotation().Rotate(br::Scale(Scale(), local));
}

void SceneObject::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // Undoes ToWorld in reverse order: position, rotation, then scale. With an unrotated parent at
    // x = 10 and scale 2, world x = 14 gives rel 4 and local 2. An axis of zero scale gets 0
    // instead of a division by zero.
    const Vec3 rel = parent_->Rotation().Inverse().Rotate(p - parent_->Position());
    const Vec3 s = parent_->Scale();
    SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void SceneObject::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

void SceneObject::Translate(Vec3 delta, Space space) {
    // Rotated but not scaled, so the distance moved is in world units in both spaces.
    if (space == Space::Self) delta = Rotation().Rotate(delta);
    SetPosition(Position() + delta);
}

void SceneObject::SetWorldPoseFromPhysics(Vec3 position, Quat rotation) {
    const Quat before = localRot_;
    if (!parent_) {
        localPos_ = position;
        localRot_ = rotation;
    } else {
        const Vec3 rel = parent_->Rotation().Inverse().Rotate(position - parent_->Position());
        const Vec3 s = parent_->Scale();
        localPos_ = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
        localRot_ = parent_->Rotation().Inverse() * rotation;
    }
    // Children with bodies of their own follow their parent.
    const TransformChange change{this, localRot_ == before};
    for (auto& c : children_)
        if (c->Alive()) c->NotifyTransformChanged(change);
}

void SceneObject::TellTransformChanged(const TransformChange& change) {
    for (auto& c : components_)
        if (c->WantsTransformEvents()) c->OnTransformChanged(change);
    for (auto& c : children_)
        if (c->Alive()) c->NotifyTransformChanged(change);
}

Component* SceneObject::Get(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (type.isInstance(c.get())) return c.get();
    return nullptr;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    // Taken before the move empties c; it stays good as components_ grows, because the vector
    // holds only the pointer.
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (inScene_) scene_->Join(*this);  // attaches just what is new
    return ref;
}

// Only sets the flags down the subtree; nothing is freed or hidden here.
void SceneObject::MarkDead() {
    life_->alive = false;
    for (auto& c : children_)
        if (c->Alive()) c->MarkDead();
}

}  // namespace br
