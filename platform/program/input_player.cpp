/*
 * Plays a list of checked events into a running engine. Input runs what is due at each frame's
 * input step, and Covered runs the video closes while a video holds the frames back; both advance
 * the same position in the list and pass events to Run. Pointer, key and typed events go through
 * the screen's own input handling, while the others act directly on named objects, components or
 * the store. A name that finds no object throws, whereas an event that finds its target unable to
 * take it goes to ReachedNothing.
 */
#include "platform/program/input_player.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/script.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "platform/media/ui.h"
#include "platform/media/widget.h"
#include "platform/program/flags.h"
#include "platform/services/ads.h"

namespace br {

using json = nlohmann::json;

// The position in the list only moves forward, so the events must come sorted by frame, as
// ParseInputScript leaves them.
InputPlayer::InputPlayer(std::vector<InputEvent> events, bool strict) : events_(std::move(events)), strict_(strict) {}

// Returns only when the run is not strict, so a caller still has to leave the event undone itself.
// An event without a place in a file gets a message without one.
void InputPlayer::ReachedNothing(Engine& engine, const InputEvent& e, const std::string& why) const {
    const std::string message =
        (e.where.empty() ? "" : e.where + ": ") + "\"" + e.target + "\" reached nothing: " + why;
    if (strict_) throw UsageError(message + " (--strict)");
    engine.Report("warning: " + message);
}

void InputPlayer::Input(Engine& engine) {
    // The engine's number already counts the frame being run: it is 1 during the first frame,
    // which plays the events of frame 0.
    const long long frame = engine.FrameNumber() - 1;
    screen_.BeginFrame();
    while (next_ < events_.size() && events_[next_].frame <= frame) Run(engine, events_[next_++]);
}

void InputPlayer::Covered(Engine& engine) {
    // The frame that the video keeps from running.
    const long long frame = engine.FrameNumber();
    // The call may come many times for one frame while the video stays up, so the reset and the
    // restart of the count happen on the first of them only.
    if (frame != coveredFrame_) {
        // A video came up: what was held is let go, as the window lets go of it.
        coveredFrame_ = frame, coveredCalls_ = 0;
        screen_.Reset();
    }
    // An event with pointer 1 waits for the second call at this frame. Only the next event in the
    // list is looked at, so one of another kind ahead of a close holds it back.
    while (next_ < events_.size() && events_[next_].frame == frame &&
           events_[next_].kind == InputEvent::Kind::CloseVideo && events_[next_].pointer == coveredCalls_)
        Run(engine, events_[next_++]);
    // Counted after the loop, so that during the loop the number is this call's own, from 0.
    ++coveredCalls_;
}

void InputPlayer::SceneChanged(Engine&) { screen_.Reset(); }

// Snapshots are held as text and parsed anew at each call; the ordered type keeps the keys in the
// order they were written.
std::vector<nlohmann::ordered_json> InputPlayer::Snapshots() const {
    std::vector<nlohmann::ordered_json> out;
    out.reserve(snapshots_.size());
    for (const std::string& text : snapshots_) out.push_back(nlohmann::ordered_json::parse(text));
    return out;
}

namespace {

// A wrong name ends the run with or without strict, unlike a target that exists but is hidden. A
// template counts as not found.
SceneObject& FindNamed(Engine& engine, const InputEvent& e) {
    Scene& scene = engine.CurrentScene();
    SceneObject* o = FindObjectByPath(scene, e.target);
    if (!o || o->IsTemplate())
        throw UsageError(e.where + ": scene " + std::to_string(scene.Number()) + " has no object named '" + e.target +
                         "'");
    return *o;
}

// Visits components whose type has exactly this name. Each object is looked up again through its
// reference just before its turn, so one that an earlier call destroyed is skipped and its
// component pointer is not used.
void ForEachInstance(const Scene& scene, const std::string& cls, bool withTemplates,
                     const std::function<void(SceneObject&, Component&)>& f) {
    std::vector<std::pair<ObjectRef, Component*>> found;
    auto visit = [&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->Type().name == cls) found.emplace_back(ObjectRef(&o), c.get());
    };
    scene.ForEachObject(visit);
    if (withTemplates) {
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            visit(o);
            for (const auto& c : o.Children()) walk(*c);
        };
        for (const auto& t : scene.Templates()) walk(*t);
    }
    // Collected first: a handler may spawn, hide or destroy objects.
    for (auto& [obj, comp] : found)
        if (SceneObject* o = obj.Get()) f(*o, *comp);
}

}  // namespace

void InputPlayer::Run(Engine& engine, const InputEvent& e) {
    using K = InputEvent::Kind;
    // Recorded before the event acts. Closes run from Covered, where the engine's number is the
    // frame itself; the others run in the input step, one ahead. At number 41 a click is recorded
    // for frame 40 and a close for frame 41.
    if (record && !e.source.empty())
        record(e.kind == K::CloseVideo ? engine.FrameNumber() : engine.FrameNumber() - 1, json::parse(e.source));
    switch (e.kind) {
        case K::Pointer: {
            const Vec2 at{e.to.x, e.to.y};
            if (e.target == "down")
                screen_.PointerDown(engine, e.pointer, at);
            else if (e.target == "move")
                screen_.PointerMove(engine, e.pointer, at);
            else
                screen_.PointerUp(engine, e.pointer, at);
            break;
        }
        case K::Key:
            screen_.Key(engine, e.target, e.arg, e.repeat);
            break;
        case K::Typed:
            screen_.Text(e.text);
            break;
        case K::CloseVideo:
            engine.Ads().CloseVideo();
            break;
        case K::Call:
            Call(engine, e);
            break;
        case K::Click:
        case K::Down:
        case K::Up:
            Press(engine, e);
            break;
        case K::Type:
            Type(engine, e);
            break;
        case K::Set:
            Set(engine, e);
            break;
        case K::Move: {
            SceneObject& o = FindNamed(engine, e);
            Vec3 to = e.to;
            // Moving to [3, 4] an object whose z is 7 puts it at 3, 4, 7.
            if (!e.hasZ) to.z = o.Position().z;
            o.SetPosition(to);
            break;
        }
        case K::Store:
            PutStoredValues(engine.Stored(), e.value);
            break;
        case K::Snapshot:
            Snapshot(engine, e);
            break;
    }
}

void InputPlayer::Call(Engine& engine, const InputEvent& e) {
    const Scene& scene = engine.CurrentScene();
    // Neither lookup is tested for null, as ParseCall refused unknown classes and handlers.
    const MethodInfo* m = Registry::Get().Find(e.cls)->FindMethod(e.member);
    int reached = 0;
    ForEachInstance(scene, e.cls, false, [&](SceneObject& o, Component& c) {
        // Tested at each instance's turn and not when they were collected, so an instance hidden
        // by an earlier handler is not called.
        if (!o.Shown()) return;
        ++reached;
        auto call = [&] {
            if (m->arg == MethodInfo::Arg::Bool)
                m->callBool(&c, e.arg);
            else
                m->call(&c);
        };
        if (auto* s = dynamic_cast<Script*>(&c))
            Scene::SafeCall(*s, m->name.c_str(), call);
        else
            call();
    });
    if (reached == 0) ReachedNothing(engine, e, "scene " + std::to_string(scene.Number()) + " shows no " + e.cls);
}

void InputPlayer::Press(Engine& engine, const InputEvent& e) {
    using K = InputEvent::Kind;
    SceneObject& o = FindNamed(engine, e);
    if (Button* b = o.Get<Button>()) {
        // An up needs a button that is pressed; a down or a click needs one that accepts presses.
        if (e.kind == K::Up ? !b->Pressed() : !b->Accepts()) {
            ReachedNothing(engine, e,
                           e.kind == K::Up ? "the button is not pressed"
                           : !o.Shown()    ? "the button is hidden"
                                           : "the button is disabled");
            return;
        }
        // A click passes both tests and so presses and releases within one event.
        if (e.kind != K::Up) b->Press();
        if (e.kind != K::Down) b->Release(true);
    } else if (Toggle* t = o.Get<Toggle>()) {
        // A switch flips when a press that began on it ends over it.
        auto pressed = std::find(pressedSwitches_.begin(), pressedSwitches_.end(), ObjectRef(&o));
        if (e.kind != K::Up && !o.Shown()) {
            ReachedNothing(engine, e, "the switch is hidden");
            return;
        }
        if (e.kind == K::Up && pressed == pressedSwitches_.end()) {
            ReachedNothing(engine, e, "the switch is not pressed");
            return;
        }
        // A second down on a switch already held adds no second entry, so one up is enough to end
        // it.
        if (e.kind == K::Down || e.kind == K::Click) {
            if (o.Shown() && pressed == pressedSwitches_.end()) pressedSwitches_.emplace_back(&o);
        }
        if (e.kind == K::Up || e.kind == K::Click) {
            // Searched again because adding an entry may have moved the list's storage and left
            // the earlier iterator invalid.
            pressed = std::find(pressedSwitches_.begin(), pressedSwitches_.end(), ObjectRef(&o));
            if (pressed != pressedSwitches_.end()) {
                pressedSwitches_.erase(pressed);
                // A switch hidden between its down and its up loses the press without flipping.
                if (o.Shown()) t->Flip();
            }
        }
    } else {
        throw UsageError(e.where + ": '" + e.target + "' has no button or switch");
    }
}

// Lacking a text field is an error in the file and throws; a hidden field is only passed over,
// unless the run is strict.
void InputPlayer::Type(Engine& engine, const InputEvent& e) {
    SceneObject& o = FindNamed(engine, e);
    TextInput* t = o.Get<TextInput>();
    if (!t) throw UsageError(e.where + ": '" + e.target + "' has no text input field");
    if (o.Shown())
        t->Type(e.text);
    else
        ReachedNothing(engine, e, "the text field is hidden");
}

void InputPlayer::Set(Engine& engine, const InputEvent& e) {
    // A counter belongs to no instance, so it is set whatever the scene holds and never counts as
    // reaching nothing.
    if (e.isStatic) {
        for (const StaticInfo& st : Registry::Get().Find(e.cls)->statics)
            if (st.name == e.target) *st.value = e.value.get<int>();
        return;
    }
    Scene& scene = engine.CurrentScene();
    const FieldInfo* f = Registry::Get().Find(e.cls)->FindField(e.member);
    // Gives the conversion what a value may refer to; the function finds objects by name in the
    // current scene and returns null with a problem text when there is none.
    FieldValueContext ctx{&scene.PhysicsConfig(), engine.Options().assetsDir,
                          [&](const std::string& name, std::string& problem) -> SceneObject* {
                              SceneObject* o = FindObjectByPath(scene, name);
                              if (!o) problem = "nothing is named '" + name + "'";
                              return o;
                          }};
    int reached = 0;
    // Hidden instances and the scene's templates are set too, so a class present only as a
    // template still counts as reached.
    ForEachInstance(scene, e.cls, true, [&](SceneObject&, Component& c) {
        ++reached;
        std::string where;
        const std::string problem = SetFieldFromJson(c, *f, e.value, ctx, &where);
        if (!problem.empty()) throw UsageError(e.where + ": /value" + where + ": " + problem);
    });
    if (reached == 0) ReachedNothing(engine, e, "scene " + std::to_string(scene.Number()) + " has no " + e.cls);
    WidgetsChanged();  // the field may be one that places a widget
}

void InputPlayer::Snapshot(Engine& engine, const InputEvent& e) {
    // Leaves before the state is built, so a run that keeps no snapshots does not pay for them.
    if (!keepSnapshots) return;
    // Taken in the input step of frame f + 1, after its clock has moved on: the state is that
    // of the end of frame f, and so is its game time.
    nlohmann::ordered_json state = DumpState(engine, e.target, engine.FrameNumber() - 1);
    state["gameTime"] = engine.GetClock().FrameStartTime();
    snapshots_.push_back(StateText(state));
    snapshots_.back().shrink_to_fit();  // the text grew by doubling
}

}  // namespace br
