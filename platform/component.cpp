/*
 * Finds the scene through the owning object, and the engine through that scene.
 */
#include "platform/component.h"

#include "platform/scene.h"
#include "platform/scene_object.h"

namespace br {

Scene& Component::GetScene() const { return object_->GetScene(); }
Engine& Component::GetEngine() const { return object_->GetScene().GetEngine(); }

}  // namespace br
