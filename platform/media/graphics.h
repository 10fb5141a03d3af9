// platform/media/: what the player sees, touches and hears: sprites, their animation and the
// camera; widgets on the screen canvas; sound sources; where moving bodies are drawn
// between physics steps. Uses common/, core/ and physics/; no SDL type appears here (the
// front ends draw and play).
//
// What the world view draws: sprites with a tint, mirroring and a sorting order, their
// animation, and the camera that maps world units to the screen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/widget.h"

namespace br {

class Sprite : public Component {
    BR_COMPONENT(Sprite)
    ImageAsset image;
    Vec2 size{1, 1};  // world units, before the object's scale
    Color color{};    // tint
    bool flipX = false;
    int sortingOrder = 0;  // higher draws later (on top)
};

// An animation clip: frames shown in turn at fps frames per second of game time.
struct AnimationClip {
    std::vector<std::string> frames;
    float fps = 8;
    bool loop = true;
};

// Picks a clip of its object's sprite by an integer parameter.
class Animator : public Component {
    BR_COMPONENT(Animator)
    std::string parameter = "state";    // name of the integer parameter
    std::map<int, std::string> states;  // parameter value -> clip name
    std::map<std::string, AnimationClip> clips;
    std::string defaultClip;  // before the parameter names a clip

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // The clip and frame to show now (the front end asks when it draws).
    const std::string& CurrentClip() const;
    std::string CurrentFrame(double gameTime) const;

private:
    std::map<std::string, int> values_;
    double clipStart_ = 0;
    std::string current_;
};

// The view: viewWidth world units across the screen, centred on its object.
class Camera : public Widget {
    BR_COMPONENT(Camera)
    float viewWidth = 20;
    Color background{0.45f, 0.7f, 0.95f, 1};
};

}  // namespace br
