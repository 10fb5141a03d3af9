/*
 * Describes the fields of the sprite, camera and animator components, and works out which
 * animation frame is due. Setting the integer that `parameter` names picks a clip through `states`
 * and notes the game time. The frame is later computed from the time passed since then, so nothing
 * has to be advanced between draws. The animator's two maps get hand-written readers and writers,
 * which check the shape of the JSON entry by entry.
 */
#include "platform/media/graphics.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace br {

void Sprite::Describe(TypeBuilder<Sprite>& t) {
    BR_FIELD(t, image);
    BR_FIELD(t, size);
    BR_FIELD(t, color);
    BR_FIELD(t, flipX);
    BR_FIELD(t, sortingOrder);
}
BR_REGISTER(Sprite);

void Camera::Describe(TypeBuilder<Camera>& t) {
    BR_FIELD(t, viewWidth);
    BR_FIELD(t, background);
}
BR_REGISTER(Camera);

void Animator::Describe(TypeBuilder<Animator>& t) {
    BR_FIELD(t, parameter);
    t.Custom<std::map<int, std::string>>(
        "states", &Animator::states,
        [](std::map<int, std::string>& v, const nlohmann::json& j) -> std::string {
            if (!j.is_object()) return "expected an object of parameter value -> clip name";
            // Old entries go first, so a list read from JSON replaces the earlier one and is not
            // merged into it.
            v.clear();
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!it.value().is_string()) return "clip name for '" + it.key() + "' must be a string";
                try {
                    size_t used = 0;
                    const int k = std::stoi(it.key(), &used);
                    // JSON keys are strings, and stoi stops at the first character that is no
                    // digit: "3a" gives 3 with one character used out of two, and is refused here.
                    // A key without digits or too large for an int throws and gets the same
                    // message.
                    if (used != it.key().size()) return "'" + it.key() + "' is not an integer";
                    v[k] = it.value().get<std::string>();
                } catch (const std::exception&) {
                    return "'" + it.key() + "' is not an integer";
                }
            }
            return "";
        },
        [](const std::map<int, std::string>& v, nlohmann::json& j) {
            j = nlohmann::json::object();
            for (const auto& [k, name] : v) j[std::to_string(k)] = name;
        });
    t.Custom<std::map<std::string, AnimationClip>>(
        "clips", &Animator::clips,
        [](std::map<std::string, AnimationClip>& v, const nlohmann::json& j) -> std::string {
            if (!j.is_object()) return "expected an object of clip name -> {frames, fps, loop}";
            v.clear();
            for (auto it = j.begin(); it != j.end(); ++it) {
                const auto& c = it.value();
                if (!c.is_object() || !c.contains("frames") || !c["frames"].is_array())
                    return "clip '" + it.key() + "' needs a list of frames";
                AnimationClip clip;
                for (const auto& f : c["frames"]) {
                    if (!f.is_string()) return "clip '" + it.key() + "': frames must be image names";
                    clip.frames.push_back(f.get<std::string>());
                }
                // `fps` and `loop` may be left out and then keep the defaults of AnimationClip.
                if (c.contains("fps")) {
                    if (!c["fps"].is_number()) return "clip '" + it.key() + "': fps must be a number";
                    clip.fps = c["fps"].get<float>();
                }
                if (c.contains("loop")) {
                    if (!c["loop"].is_boolean()) return "clip '" + it.key() + "': loop must be true or false";
                    clip.loop = c["loop"].get<bool>();
                }
                v[it.key()] = std::move(clip);
            }
            return "";
        },
        [](const std::map<std::string, AnimationClip>& v, nlohmann::json& j) {
            j = nlohmann::json::object();
            for (const auto& [k, c] : v) j[k] = {{"frames", c.frames}, {"fps", c.fps}, {"loop", c.loop}};
        });
    BR_FIELD(t, defaultClip);
}
BR_REGISTER(Animator);

void Animator::SetInteger(const std::string& name, int value) {
    values_[name] = value;
    if (name != parameter) return;
    auto it = states.find(value);
    const std::string& next = it != states.end() ? it->second : defaultClip;
    // The clip restarts only when its name changes, so setting the same value on every frame, or
    // another value that maps to the same clip, lets it run on.
    if (next != current_) {
        current_ = next;
        clipStart_ = GetEngine().GetClock().GameTime();
    }
}

int Animator::GetInteger(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0 : it->second;
}

const std::string& Animator::CurrentClip() const { return current_.empty() ? defaultClip : current_; }

std::string Animator::CurrentFrame(double gameTime) const {
    auto it = clips.find(CurrentClip());
    if (it == clips.end() || it->second.frames.empty()) return {};
    const AnimationClip& c = it->second;
    const auto n = static_cast<long long>(c.frames.size());
    // At 8 fps, 0.8 s after the start gives floor(6.4) = 6; with four frames a looping clip shows
    // 6 % 4 = 2, and one that does not loop stays on the last, 3.
    long long i = static_cast<long long>(std::floor((gameTime - clipStart_) * c.fps));
    // A time before the clip's start would give a negative index.
    if (i < 0) i = 0;
    i = c.loop ? i % n : std::min(i, n - 1);
    return c.frames[static_cast<size_t>(i)];
}

}  // namespace br
