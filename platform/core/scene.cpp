/*
 * Builds, copies, ticks and destroys the object trees of a scene. An object gets its path when
 * made; once the scene has started it joins: components are attached, shown scripts enter the tick
 * lists and queue for activation, and then OnCreate runs. Destroying ends an object's life token
 * at once, but its memory goes later, in ReleaseDestroyed, so callbacks still on the stack keep
 * valid pointers. The tick lists work alike: a script that leaves is replaced by null, and the
 * gaps close after the frame ticks.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/script.h"
#include "platform/physics/physics.h"

namespace br {

// The layer number is the position in the list. The first match wins, and an unknown name gives
// -1.
int PhysicsSettings::LayerByName(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

Scene::Scene(Engine& engine, int number, PhysicsSettings physics)
    : engine_(engine), number_(number), physicsSettings_(std::move(physics)) {
    // Uses the stored settings, because the parameter has been moved from by now.
    physics_ = std::make_unique<PhysicsWorld>(*this, physicsSettings_);
}

Scene::~Scene() {
    // The scene ends: routines first (their frames belong to scripts), then every object
    // is told, then the objects go, and the physics world last.
    routines_.clear();
    // ForEachObject passes over dead objects, so those destroyed earlier but not yet released are
    // not told a second time.
    std::vector<SceneObject*> all;
    ForEachObject([&](SceneObject& o) { all.push_back(&o); });
    // This pass ends before the next one clears the tokens, so OnDestroyed can still follow
    // references to the other objects in the list.
    for (SceneObject* o : all)
        for (auto& c : o->components_)
            if (auto* s = AsScript(c.get()); s && s->created_) SafeCall(*s, "OnDestroyed", [s] { s->OnDestroyed(); });
    for (SceneObject* o : all) {
        for (auto& c : o->components_)
            if (c->attached_) c->OnDetached();
        o->life_->alive = false;
    }
    roots_.clear();
    templates_.clear();
    physics_.reset();
}

// A child of a template becomes a template too. Before the start the object is only stored, and
// Start joins it later; after that it joins within this call, unless its parent is outside the
// scene.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name), parent ? parent->isTemplate_ : false);
    SceneObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        // The slot mirrors the index in roots_; ReleaseDestroyed uses it to begin at the first
        // dead root instead of scanning from the front.
        obj->rootSlot_ = static_cast<uint32_t>(roots_.size());
        roots_.push_back(std::move(obj));
    }
    AssignPath(ref, false);
    if (started_ && !ref.isTemplate_ && (!parent || parent->inScene_)) {
        JoinTree(ref, parent ? parent->shownInScene_ : true);
        RunCreation(ref);
    }
    return ref;
}

SceneObject& Scene::CreateTemplate(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name), true);
    SceneObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        // Kept apart from roots_, so the walks over the roots pass it by and Start does not attach
        // it.
        templates_.push_back(std::move(obj));
    }
    AssignPath(ref, false);
    return ref;
}

// Sees shown objects only. With several under one tag the result need not be the oldest, since a
// removal moves the last entry into the freed place.
SceneObject* Scene::FindWithTag(std::string_view tag) const {
    auto it = shownByTag_.find(std::string(tag));
    if (it == shownByTag_.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

namespace {
// Depth first, each object before its children, so the first match in tree order wins. A dead
// object hides everything below it.
SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view name) {
    for (const auto& o : list) {
        if (!o->Alive()) continue;
        if (o->Name() == name) return o.get();
        if (SceneObject* f = FindIn(o->Children(), name)) return f;
    }
    return nullptr;
}
void Visit(const std::vector<std::unique_ptr<SceneObject>>& list, const std::function<void(SceneObject&)>& f) {
    // Goes by index and reads the size anew each turn, so f may add objects to the list; the
    // objects themselves stay put when the vector grows.
    for (size_t i = 0; i < list.size(); ++i) {
        SceneObject& o = *list[i];
        if (!o.Alive()) continue;
        f(o);
        Visit(o.Children(), f);
    }
}
}  // namespace

SceneObject* Scene::Find(std::string_view name) const { return FindIn(roots_, name); }

// Looks at top-level templates only; a child of a template can be found by its path.
SceneObject* Scene::FindTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->Name() == name) return t.get();
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& f) const { Visit(roots_, f); }

SceneObject* Scene::FindByPath(const std::string& path) const { return liveByPath_.Find(path); }

SceneObject* Scene::FindTemplateByPath(const std::string& path) const { return templatesByPath_.Find(path); }

// --- paths --------------------------------------------------------------------------

void Scene::AssignPath(SceneObject& o, bool spawnedCopy) {
    // Live objects and templates have separate indexes, so a template and an object may bear the
    // same path.
    auto& inUse = o.isTemplate_ ? templatesByPath_ : liveByPath_;
    std::string base = o.parent_ ? o.parent_->path_ + "/" + o.name_ : o.name_;
    if (!spawnedCopy && !inUse.Contains(base)) {
        o.path_ = std::move(base);
    } else {
        // The plain path counts as the first of its name, so a second object under one
        // parent is "#2"; copies of a template that is not in the scene start at "#1".
        uint32_t& n = lastNumber_[base];
        // With a live 'Bot', the count starts at 1 and the next object becomes 'Bot#2'. With none,
        // a spawned copy starts from 0 and becomes 'Bot#1'. The count outlives the objects, so the
        // following copy is 'Bot#2' even if the first has died.
        if (n == 0 && inUse.Contains(base)) n = 1;
        do o.path_ = base + "#" + std::to_string(++n);
        while (inUse.Contains(o.path_));  // a name of the scene data may itself hold '#'
    }
    // Added only when the path is final, because the index hashes the object's own string and
    // would not find it after a change.
    inUse.Add(o);
}

// --- joining the live scene ---------------------------------------------------------

void Scene::Join(SceneObject& o) {
    // Components added to an object that is already in the scene.
    for (auto& c : o.components_) {
        // Older components of the object are attached already, so only the new ones are taken up.
        if (c->attached_) continue;
        c->attached_ = true;
        c->OnAttached();
        // The object itself is already in the tag index; just the new component has to learn that
        // it is shown and, if it is a script, start ticking.
        if (o.shownInScene_) {
            c->OnShownChanged(true);
            if (auto* s = AsScript(c.get())) {
                StartTicking(*s);
                pendingActivation_.emplace_back(s);
            }
        }
    }
    if (o.shownInScene_) RunCreation(o);
}

// Hands the shown state down the tree: below a hidden object, children are attached but neither
// tick nor enter the tag index, whatever their own shownSelf_ says. OnCreate is left to
// RunCreation, so that it finds the whole tree attached.
void Scene::JoinTree(SceneObject& o, bool parentShown) {
    o.inScene_ = true;
    for (auto& c : o.components_) {
        c->attached_ = true;
        c->OnAttached();
    }
    const bool shown = parentShown && o.shownSelf_ && o.Alive();
    if (shown) {
        o.shownInScene_ = true;
        OnShownInSceneChanged(o, true);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) JoinTree(*o.children_[i], shown);
}

// Creates parents before children and components in their order. Because created_ is set before
// the call, each script gets OnCreate once, and the walk may safely be repeated over a tree that
// is partly created.
void Scene::RunCreation(SceneObject& o) {
    if (!o.shownInScene_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Script* s = AsScript(o.components_[i].get());
        if (!s || s->created_) continue;
        s->created_ = true;
        SafeCall(*s, "OnCreate", [s] { s->OnCreate(); });
        // Also true if OnCreate destroyed the object; its remaining scripts and its children then
        // get no OnCreate from this walk.
        if (!o.shownInScene_) return;  // hid itself while being created
    }
    for (size_t i = 0; i < o.children_.size(); ++i) RunCreation(*o.children_[i]);
}

// Deals with this one object; JoinTree and DestroyNow go through the children themselves.
void Scene::OnShownInSceneChanged(SceneObject& o, bool shown) {
    if (shown)
        AddToTagIndex(o);
    else
        RemoveFromTagIndex(o);
    for (auto& c : o.components_) {
        if (!c->attached_) continue;
        if (Script* s = AsScript(c.get())) {
            // The script's own flag is compared as well, so that hearing the same state twice does
            // not enter it twice in the tick lists or count it twice.
            if (shown && !s->shownInScene_) {
                StartTicking(*s);
                // Activation comes once in a script's life. One that is hidden and shown again
                // goes straight back to ticking.
                if (!s->activated_) pendingActivation_.emplace_back(s);
            } else if (!shown && s->shownInScene_) {
                StopTicking(*s);
            }
        }
        c->OnShownChanged(shown);
    }
}

void Scene::AddToTagIndex(SceneObject& o) {
    auto& list = shownByTag_[*o.tag_];
    o.tagIndexSlot_ = static_cast<int>(list.size());
    list.push_back(&o);
}

// Fills the gap with the last entry, so no search is needed: removing the first of three puts the
// third in slot 0. If the object is itself the last, it is written over itself, which is why its
// slot becomes -1 only at the end.
void Scene::RemoveFromTagIndex(SceneObject& o) {
    if (o.tagIndexSlot_ < 0) return;
    auto& list = shownByTag_[*o.tag_];
    SceneObject* last = list.back();
    list[o.tagIndexSlot_] = last;
    last->tagIndexSlot_ = o.tagIndexSlot_;
    list.pop_back();
    o.tagIndexSlot_ = -1;
}

void Scene::OnTagChanged(SceneObject& o, const std::string* oldTag) {
    if (!o.shownInScene_) return;
    const std::string* now = o.tag_;
    // RemoveFromTagIndex picks its list by the object's current tag, so the old tag is put back
    // for that call; under the new one it would take an entry out of the wrong list.
    o.tag_ = oldTag;
    RemoveFromTagIndex(o);
    o.tag_ = now;
    AddToTagIndex(o);
}

// --- copies -------------------------------------------------------------------------

namespace {
// Copies one field during a spawn. References to something inside the source tree are turned to
// its copy, while those to anything outside keep their target.
void CopyField(const FieldInfo& f, const Component& from, Component& to,
               const std::unordered_map<const SceneObject*, SceneObject*>& objMap,
               const std::unordered_map<const Component*, Component*>& compMap) {
    // Only the kind tells what lies behind these untyped addresses, so each case must cast to the
    // type that TypeBuilder ties to that kind.
    const void* s = f.Addr(&from);
    void* d = f.addr(&to);
    auto remapObj = [&](const ObjectRef& r) -> ObjectRef {
        if (SceneObject* o = r.Get()) {
            auto it = objMap.find(o);
            if (it != objMap.end()) return ObjectRef(it->second);
        }
        return r;
    };
    auto remapComp = [&](const RefBase& src, RefBase& dst) {
        Component* c = src.GetComponent();
        auto it = c ? compMap.find(c) : compMap.end();
        // A component whose object is gone counts as null here, so the copied reference is empty;
        // remapObj instead passes a dead reference on unchanged.
        dst.Set(it != compMap.end() ? it->second : c);
    };
    switch (f.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(d) = *static_cast<const bool*>(s);
            break;
        case FieldKind::Int:
        case FieldKind::Enum:
        case FieldKind::Layer:
            *static_cast<int*>(d) = *static_cast<const int*>(s);
            break;
        case FieldKind::Float:
            *static_cast<float*>(d) = *static_cast<const float*>(s);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(d) = *static_cast<const std::string*>(s);
            break;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(d) = *static_cast<const Vec2*>(s);
            break;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(d) = *static_cast<const Vec3*>(s);
            break;
        case FieldKind::Color:
            *static_cast<Color*>(d) = *static_cast<const Color*>(s);
            break;
        case FieldKind::Mask:
            *static_cast<LayerMask*>(d) = *static_cast<const LayerMask*>(s);
            break;
        case FieldKind::Image:
            *static_cast<ImageAsset*>(d) = *static_cast<const ImageAsset*>(s);
            break;
        case FieldKind::Clip:
            *static_cast<AudioClip*>(d) = *static_cast<const AudioClip*>(s);
            break;
        case FieldKind::Vec2List:
            *static_cast<std::vector<Vec2>*>(d) = *static_cast<const std::vector<Vec2>*>(s);
            break;
        case FieldKind::StringList:
            *static_cast<std::vector<std::string>*>(d) = *static_cast<const std::vector<std::string>*>(s);
            break;
        case FieldKind::Object:
            *static_cast<ObjectRef*>(d) = remapObj(*static_cast<const ObjectRef*>(s));
            break;
        case FieldKind::ObjectList: {
            const auto& src = *static_cast<const std::vector<ObjectRef>*>(s);
            auto& dst = *static_cast<std::vector<ObjectRef>*>(d);
            dst.clear();
            for (const auto& r : src) dst.push_back(remapObj(r));
            break;
        }
        case FieldKind::ComponentRef:
            remapComp(*static_cast<const RefBase*>(s), *static_cast<RefBase*>(d));
            break;
        case FieldKind::ComponentList: {
            void* sv = const_cast<void*>(s);
            const size_t n = f.listSize(sv);
            // Sized first, because refAt hands out addresses of elements that must already exist.
            f.listResize(d, n);
            for (size_t i = 0; i < n; ++i) remapComp(*f.refAt(sv, i), *f.refAt(d, i));
            break;
        }
        case FieldKind::BindingList: {
            const auto& src = *static_cast<const Bindings*>(s);
            auto& dst = *static_cast<Bindings*>(d);
            dst = src;
            // The assignment brought over the source's targets, so a button calling a handler
            // inside its own tree must be turned to the copied object.
            for (auto& b : dst) b.target = remapObj(b.target);
            break;
        }
        case FieldKind::Custom:
            // Plain assignment without the maps: references held inside a custom field keep their
            // targets.
            f.customCopy(d, s);
            break;
    }
}
}  // namespace

// Builds the tree with freshly constructed components and fills both maps, but copies no component
// fields. Spawn does that afterwards, because a field may refer to something further on in the
// tree that has no copy yet.
void Scene::CopyInto(const SceneObject& src, SceneObject& dst,
                     std::unordered_map<const SceneObject*, SceneObject*>& objMap,
                     std::unordered_map<const Component*, Component*>& compMap) {
    objMap[&src] = &dst;
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.shownSelf_ = src.shownSelf_;
    dst.localPos_ = src.localPos_;
    dst.localRot_ = src.localRot_;
    dst.localScale_ = src.localScale_;
    for (const auto& c : src.components_) {
        auto copy = c->Type().create();
        copy->object_ = &dst;
        compMap[c.get()] = copy.get();
        dst.components_.push_back(std::move(copy));
    }
    for (const auto& child : src.children_) {
        if (!child->Alive()) continue;
        auto obj = std::make_unique<SceneObject>(*this, child->name_, false);
        obj->parent_ = &dst;
        SceneObject& ref = *obj;
        dst.children_.push_back(std::move(obj));
        // Needs the parent's path, which is set by now, and must come before the recursion for the
        // same reason. Children keep their plain names below a numbered root, as in 'Bot#1/Gun'.
        AssignPath(ref, false);
        CopyInto(*child, ref, objMap, compMap);
    }
}

// Copies a template or a live object. The copy is a root and not a template, even if the source
// has a parent; a dead source gives null.
SceneObject* Scene::Spawn(const SceneObject& source, Vec3 position, Quat rotation) {
    if (!source.Alive()) return nullptr;
    auto root = std::make_unique<SceneObject>(*this, source.name_, false);
    SceneObject& copy = *root;
    AssignPath(copy, true);
    std::unordered_map<const SceneObject*, SceneObject*> objMap;
    std::unordered_map<const Component*, Component*> compMap;
    CopyInto(source, copy, objMap, compMap);
    // The map has no fixed order, which does not matter: each copy reads only the source and the
    // finished maps.
    for (const auto& [from, to] : compMap)
        for (const FieldInfo& f : from->Type().fields) CopyField(f, *from, *to, objMap, compMap);
    // Set after CopyInto, which has filled these with the source's own local values.
    copy.localPos_ = position;
    copy.localRot_ = rotation;
    copy.localScale_ = source.Scale();
    root->rootSlot_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(std::move(root));
    if (started_) {
        JoinTree(copy, true);
        RunCreation(copy);
    }
    return &copy;
}

// --- destroying ---------------------------------------------------------------------

void Scene::Destroy(SceneObject& object, float delaySeconds) {
    // Destroying a dead object again does nothing, and templates cannot be destroyed.
    if (!object.Alive() || object.isTemplate_) return;
    if (delaySeconds > 0) {
        // Held as a reference, so the entry lapses if the object dies some other way before it is
        // due.
        destroys_.push({engine_.GetClock().GameTime() + delaySeconds, destroySeq_++, ObjectRef(&object)});
        return;
    }
    DestroyNow(object);
}

// Works in passes over the whole tree: first it is hidden, then its created scripts are told while
// the references between them still hold, and last the components are detached and the tokens
// cleared. Nothing is freed, so a script may destroy its own object from a tick.
void Scene::DestroyNow(SceneObject& o) {
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& n) {
        // A child that died earlier has had its callbacks and stands in deadTops_ itself.
        if (!n.Alive()) return;
        tree.push_back(&n);
        for (auto& c : n.children_) collect(*c);
    };
    collect(o);
    // Leaves the scene: no more ticks, tag finds or contacts from here on.
    for (SceneObject* n : tree) {
        if (n->shownInScene_) {
            n->shownInScene_ = false;
            OnShownInSceneChanged(*n, false);
        }
    }
    for (SceneObject* n : tree)
        for (auto& c : n->components_)
            if (auto* s = AsScript(c.get()); s && s->created_) SafeCall(*s, "OnDestroyed", [s] { s->OnDestroyed(); });
    for (SceneObject* n : tree) {
        for (auto& c : n->components_)
            if (c->attached_) {
                c->OnDetached();
                c->attached_ = false;
            }
        n->life_->alive = false;
        // From here the path is free for a new object. The removal needs the path string, so it
        // must come before the object is freed.
        liveByPath_.Remove(*n);
    }
    // The top is enough, since freeing it frees the children it owns.
    deadTops_.push_back(&o);
}

void Scene::RunDueDestroys() {
    const double now = engine_.GetClock().GameTime();
    while (!destroys_.empty() && destroys_.top().due <= now) {
        // Taken off the queue before the call, because an OnDestroyed may queue further destroys
        // and change what is on top.
        ObjectRef r = destroys_.top().object;
        destroys_.pop();
        if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
}

// Frees memory, so it must run outside script callbacks and tick loops, which hold plain pointers
// to the objects.
void Scene::ReleaseDestroyed() {
    if (deadTops_.empty()) return;
    size_t firstDeadRoot = roots_.size();
    for (SceneObject* top : deadTops_) {
        // The list is in order of death. A child that died before its parent comes first, so the
        // parent has not been freed yet and can be read.
        if (SceneObject* parent = top->parent_) {
            if (!parent->Alive()) continue;  // goes with its parent
            auto& siblings = parent->children_;
            auto it = std::find_if(siblings.begin(), siblings.end(),
                                   [top](const std::unique_ptr<SceneObject>& c) { return c.get() == top; });
            if (it != siblings.end()) siblings.erase(it);
        } else {
            firstDeadRoot = std::min<size_t>(firstDeadRoot, top->rootSlot_);
        }
    }
    deadTops_.clear();
    // Roots keep their order; only those after the first dead one move. What dies is mostly
    // what was spawned last (shots, effects, coins), near the end.
    size_t write = firstDeadRoot;
    // With four roots and the second dead, write starts at 1: the third moves to 1, which frees
    // the dead one, and the fourth to 2. The resize then drops the empty last place.
    for (size_t read = firstDeadRoot; read < roots_.size(); ++read) {
        if (!roots_[read]->Alive()) continue;
        if (write != read) roots_[write] = std::move(roots_[read]);
        roots_[write]->rootSlot_ = static_cast<uint32_t>(write);
        ++write;
    }
    roots_.resize(write);
}

// --- ticking ------------------------------------------------------------------------

void Scene::Start() {
    // Set before OnCreate runs, so that an object created there joins at once and does not wait
    // for a start already past.
    started_ = true;
    for (size_t i = 0; i < roots_.size(); ++i) JoinTree(*roots_[i], true);
    // A separate pass, so the first OnCreate already finds the later roots attached and in the tag
    // index. Roots added meanwhile are visited too, but their created scripts are skipped.
    for (size_t i = 0; i < roots_.size(); ++i) RunCreation(*roots_[i]);
    // Activated at once as well: the first input and the first drawing of a scene must
    // meet its references looked up and its panels laid out (a pause pressed in the first
    // frame would otherwise be undone by the pause panel's own activation).
    RunActivations();
}

void Scene::RunActivations() {
    // The size is read anew each turn, so scripts that an OnActivate creates or shows are
    // activated in this same run.
    for (size_t i = 0; i < pendingActivation_.size(); ++i) {
        Script* s = pendingActivation_[i].Get();
        // A script hidden since it was queued is dropped here and queued again when next shown.
        // One queued twice is activated once.
        if (!s || s->activated_ || !s->shownInScene_) continue;
        s->activated_ = true;
        SafeCall(*s, "OnActivate", [s] { s->OnActivate(); });
    }
    pendingActivation_.clear();
}

void Scene::TickList::Add(Script& s, int& slot) {
    slot = static_cast<int>(scripts.size());
    scripts.push_back(&s);
}

void Scene::TickList::Remove(int& slot) {
    if (slot < 0) return;
    // Erasing would shift the scripts behind it under a running tick loop, and one would miss its
    // turn; a null keeps every index as it is.
    scripts[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++nulls;
}

void Scene::TickList::Compact(int Script::*slot) {
    if (nulls == 0) return;
    std::erase(scripts, nullptr);
    // The order is kept, but scripts behind a gap have moved up, and a stale slot would make
    // Remove clear another script's place.
    for (size_t i = 0; i < scripts.size(); ++i) scripts[i]->*slot = static_cast<int>(i);
    nulls = 0;
}

void Scene::StartTicking(Script& s) {
    s.shownInScene_ = true;
    ++shownScripts_;
    const TypeInfo& type = s.Type();
    if (type.physicsTicks) physicsTicks_.Add(s, s.physicsSlot_);
    if (type.frameTicks) frameTicks_.Add(s, s.frameSlot_);
}

void Scene::StopTicking(Script& s) {
    s.shownInScene_ = false;
    --shownScripts_;
    physicsTicks_.Remove(s.physicsSlot_);
    frameTicks_.Remove(s.frameSlot_);
}

void Scene::RunPhysicsTicks() {
    // The length is fixed beforehand: scripts shown during the loop are added behind it and wait
    // for the next step, while those hidden or destroyed read as null.
    const size_t n = physicsTicks_.scripts.size();
    for (size_t i = 0; i < n; ++i) {
        Script* s = physicsTicks_.scripts[i];
        // A script enters the list when shown, which may be before its OnActivate; until then it
        // gets no ticks.
        if (s && s->activated_) SafeCall(*s, "PhysicsTick", [s] { s->PhysicsTick(); });
    }
}

void Scene::StepPhysics(float dt) { physics_->Step(dt); }

void Scene::DeliverContacts() { physics_->DeliverContacts(); }

void Scene::RunFrameTicks() {
    const size_t n = frameTicks_.scripts.size();
    for (size_t i = 0; i < n; ++i) {
        Script* s = frameTicks_.scripts[i];
        if (s && s->activated_) SafeCall(*s, "FrameTick", [s] { s->FrameTick(); });
    }
    // Done after the loop, when no index into the lists is in use here.
    physicsTicks_.Compact(&Script::physicsSlot_);
    frameTicks_.Compact(&Script::frameSlot_);
}

// Counts every shown script, including those without a tick of their own.
size_t Scene::TickingScripts() const { return shownScripts_; }

void Scene::Later(Script& script, const MethodInfo& method, float seconds) {
    const double now = engine_.GetClock().GameTime();
    const double wait = seconds > 0 ? seconds : 0;  // a call is never due before it was asked for
    // The method is kept by address and must outlive the call, as those in a TypeOf description
    // do. It must take no argument, because RunDueCalls uses call, which the bool and int forms
    // leave empty.
    calls_.push({now + wait, now, callSeq_++, Ref<Script>(&script), &method});
}

namespace {
// After a step of a routine: turns a relative wait into an absolute one.
void FixWait(Routine::promise_type& p, double now, int64_t frame) {
    if (!p.requested) return;
    p.requested = false;
    // WaitSeconds{2} stores 2; at game time 10 this becomes 12. Clearing requested keeps the time
    // from being added twice.
    if (p.wait == Routine::promise_type::Wait::Time) p.until = now + p.until;
    p.since = now;
    p.frame = frame;
}
}  // namespace

void Scene::StartRoutine(Script& script, Routine routine) {
    if (routine.Done()) return;
    auto h = routine.handle();
    SafeCall(script, "waiting routine", [&] { h.resume(); });
    // Finished in its first step, or threw, which also leaves a coroutine done. Its frame is freed
    // on return.
    if (h.done()) return;
    FixWait(h.promise(), engine_.GetClock().GameTime(), engine_.FrameNumber());
    routines_.push_back({Ref<Script>(&script), std::move(routine)});
}

void Scene::RunDueCalls() {
    const double now = engine_.GetClock().GameTime();
    const uint64_t limit = callSeq_;  // calls asked for now wait for the next frame
    // Calls of 0 s asked for at this very game time sort after every other call due now,
    // so the first of them ends the run.
    while (!calls_.empty() && calls_.top().due <= now && calls_.top().asked < now && calls_.top().seq < limit) {
        // Copied and taken off first, since the method may ask for further calls and so reorder
        // the queue.
        DueCall c = calls_.top();
        calls_.pop();
        if (Script* s = c.script.Get()) SafeCall(*s, c.method->name.c_str(), [&] { c.method->call(s); });
    }
    const int64_t frame = engine_.FrameNumber();
    // Routines started during this loop have already taken their first step and are left for the
    // next run.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Script* s = routines_[i].script.Get();
        // A copy of the handle, because a step may start another routine and move the vector's
        // storage; the coroutine's frame and promise stay where they are.
        auto h = routines_[i].routine.handle();
        if (!s || !h || h.done()) continue;
        auto& p = h.promise();
        // A wait of 0 s begun at game time 10 has until and since both at 10: it is not due while
        // the clock still reads 10, but is at any later time.
        const bool due =
            p.wait == Routine::promise_type::Wait::Frame ? frame > p.frame : now >= p.until && now > p.since;
        if (!due) continue;
        SafeCall(*s, "waiting routine", [&] { h.resume(); });
        if (!h.done()) FixWait(h.promise(), now, frame);
    }
    // Erased after the loop to keep the indexes steady. An unfinished routine goes too once its
    // script's object is gone; being hidden does not end it.
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.script.Get() || r.routine.Done(); });
}

void Scene::ReportFailure(Script& script, const char* what, const std::exception& e) {
    // Once per script class, callback and object: a broken reference in a frame tick
    // would otherwise fill the log sixty times a second.
    static std::set<std::string> told;
    // Uses the name, not the path, so the numbered copies of one template share a single report.
    // The set is static and lasts across scenes.
    const std::string key = script.Type().name + "/" + what + "/" + script.Object().Name();
    if (told.insert(key).second)
        script.GetEngine().Report(script.Type().name + " on '" + script.Object().Name() + "', in " + what + ": " +
                                  e.what());
}

}  // namespace br
