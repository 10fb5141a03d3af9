// Safe references to scene objects and their components.
//
// Scripts keep references to other objects for as long as they like; an object can be
// destroyed at any time. A reference therefore carries the object's life token and
// reads as empty once the object is gone, instead of dangling.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace br {

class SceneObject;
class Component;

struct Life {
    bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

// Thrown when a script follows a reference that is unset or whose object is gone.
// The engine catches it around every script call and reports it once per place,
// so that one broken reference in the scene data does not bring the game down.
class NullReference : public std::runtime_error {
public:
    explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void ThrowNullReference(const char* what);

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(SceneObject* object);  // NOLINT: implicit, so that &obj and obj.Self() both work

    SceneObject* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    SceneObject* operator->() const { return &Deref(); }
    SceneObject& operator*() const { return Deref(); }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
    // Points at the same object, even one that is gone.
    SceneObject* Raw() const { return ptr_; }

private:
    SceneObject& Deref() const {
        if (SceneObject* p = Get()) return *p;
        ThrowNullReference("scene object");
    }
    SceneObject* ptr_ = nullptr;
    LifeToken life_;
};

// Untyped part of Ref<T>; the registry reads and writes references through it.
class RefBase {
public:
    RefBase() = default;
    RefBase(Component* c);  // NOLINT

    Component* GetComponent() const { return life_ && life_->alive ? ptr_ : nullptr; }
    void Set(Component* c);
    Component* Raw() const { return ptr_; }

protected:
    Component* ptr_ = nullptr;
    LifeToken life_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T* c) : RefBase(c) {}  // NOLINT

    T* Get() const { return static_cast<T*>(GetComponent()); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

private:
    T& Deref() const {
        if (T* p = Get()) return *p;
        ThrowNullReference("component");
    }
};

}  // namespace br
