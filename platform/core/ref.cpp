/*
 * A component has no life token of its own, so its reference shares that of the object holding it;
 * a null target leaves the reference empty.
 */
#include "platform/core/ref.h"

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace br {

void ThrowNullReference(const char* what) {
    throw NullReference(std::string("a reference to a ") + what + " is not set, or its object is gone");
}

ObjectRef::ObjectRef(SceneObject* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}

RefBase::RefBase(Component* c) { Set(c); }

void RefBase::Set(Component* c) {
    ptr_ = c;
    life_ = c ? c->Object().Life() : nullptr;
}

}  // namespace br
