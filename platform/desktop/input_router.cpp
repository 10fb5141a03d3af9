/*
 * Turns SDL events into presses, releases, flips and typing on the scene's widgets. Handle sorts
 * the events: mouse and finger go through a hit test on the layout, while the keyboard, controller
 * buttons, the left stick and the loss of the window all become named keys that pass through Key.
 * What each pointer and key pressed is remembered until its release, so the release reaches the
 * same button even if the screen has changed. Handlers run in the middle of these methods and may
 * hide or remove widgets, so remembered widgets are looked up again through Ref before use. The
 * layout passed in must match the current scene.
 */
#include "platform/desktop/input_router.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cctype>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/canvas_layout.h"

namespace br {
namespace {
// The left stick counts as pushed past half way, and as let go below a third (so that a
// stick held near the line does not chatter).
constexpr int kStickPush = 16384;
constexpr int kStickLetGo = 10923;

// These names are matched against a button's key list just like keyboard names. Null means a
// button the game does not hear of; callers skip it.
const char* PadButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Pad A";
        case SDL_CONTROLLER_BUTTON_B:
            return "Pad B";
        case SDL_CONTROLLER_BUTTON_X:
            return "Pad X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Pad Y";
        case SDL_CONTROLLER_BUTTON_START:
            return "Pad Start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Pad Back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "Pad LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "Pad RB";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Pad Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Pad Right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Pad Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Pad Down";
        default:
            return nullptr;
    }
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes of UTF-8 key names can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// SDL_Event is a union, so the type is checked before e.window is read.
bool LeavesThePlayer(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
           e.window.event == SDL_WINDOWEVENT_HIDDEN;
}

// A listed "Ctrl" matches both "Left Ctrl" and "Right Ctrl", but a listed "Left Ctrl" matches only
// that side. Case does not matter.
bool InputRouter::KeyMatches(std::string_view listed, std::string_view pressed) {
    const std::string a = Lower(listed), b = Lower(pressed);
    if (a == b) return true;
    for (const char* mod : {"ctrl", "shift", "alt"})
        if (a == mod && (b == std::string("left ") + mod || b == std::string("right ") + mod)) return true;
    return false;
}

// hasFocus_ is kept apart from focused_ because the Ref can come back null when its input is gone;
// the change is then still noticed and onFocusChanged(false) still called. Moving from one input
// straight to another does not call it.
void InputRouter::SetFocus(TextInput* input) {
    TextInput* old = focused_.Get();
    if (old && old != input) old->SetFocused(false);
    focused_ = Ref<TextInput>(input);
    if (input) input->SetFocused(true);
    const bool had = hasFocus_;
    hasFocus_ = input != nullptr;
    if (onFocusChanged && had != hasFocus_) onFocusChanged(hasFocus_);
}

// Run before a frame's events, so that keys do not go to an input that was hidden or removed
// since.
void InputRouter::DropStaleFocus() {
    TextInput* in = focused_.Get();
    if (hasFocus_ && (!in || !in->Object().Shown())) SetFocus(nullptr);
}

// Points are recorded in canvas units, with the height ratio used for both axes: on a 720 high
// screen with a 1080 high canvas, (100, 200) is recorded as (150, 300).
void InputRouter::RecordPointer(const char* phase, int64_t pointer, Vec2 point, const CanvasLayout& layout) const {
    if (!record) return;
    const float toCanvas = layout.CanvasSize().y / layout.Screen().y;
    record({{"pointer", phase}, {"id", pointer}, {"at", {point.x * toCanvas, point.y * toCanvas}}});
}

void InputRouter::PointerDown(int64_t pointer, Vec2 point, const CanvasLayout& layout) {
    RecordPointer("down", pointer, point, layout);
    if (pointers_.count(pointer)) PointerUp(pointer, point, layout);  // a lost release
    const PointerTarget t = layout.HitTest(point);
    // A press anywhere else takes the keyboard away from a text input.
    SetFocus(t.input);
    Held h;
    if (t.button && t.button->Accepts()) {
        h.button = Ref<Button>(t.button);
        t.button->Press();
    }
    // Nothing flips yet: PointerUp compares this switch with the one under the release.
    if (t.toggle) h.toggle = Ref<Toggle>(t.toggle);
    if (t.input) h.input = Ref<TextInput>(t.input);
    // Kept even when it reached nothing: it may still slide onto a button.
    pointers_[pointer] = std::move(h);
}

// Moves of a pointer with no remembered press, such as one dropped by Reset, are ignored and not
// recorded.
void InputRouter::PointerMove(int64_t pointer, Vec2 point, const CanvasLayout& layout) {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    RecordPointer("move", pointer, point, layout);
    Held& h = it->second;
    // A press on a switch or a text field stays where it went down.
    if (h.toggle || h.input) return;
    Button* to = layout.HitTest(point).button;
    // Sliding onto empty space, or onto a button without pressOnSlide, keeps the old button held;
    // only a button that takes the slide replaces it.
    if (!to || !to->pressOnSlide || to == h.button.Get() || !to->Accepts()) return;
    const Ref<Button> from = std::move(h.button), target(to);
    h.button = {};
    // Let go first, so that the new button's handler has the last word (stop, then walk).
    if (Button* b = from.Get()) b->Release(false);
    // The release handler above may have disabled or removed the target, so it is asked again. If
    // it no longer accepts, the pointer goes on holding no button.
    if (Button* b = target.Get(); b && b->Accepts()) {
        h.button = target;
        b->Press();
    }
}

void InputRouter::PointerUp(int64_t pointer, Vec2 point, const CanvasLayout& layout) {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    RecordPointer("up", pointer, point, layout);
    // Taken out of the map before any handler runs, so a handler that resets the router finds this
    // press already gone.
    const Held h = std::move(it->second);
    pointers_.erase(it);
    const PointerTarget t = layout.HitTest(point);
    // True, a click, only when the release is over the button that was held; otherwise the button
    // is let go without one.
    if (Button* b = h.button.Get()) b->Release(t.button == b);
    // A switch flips on a click: down and up on the same switch.
    if (Toggle* tg = h.toggle.Get(); tg && t.toggle == tg && tg->Object().Shown()) tg->Flip();
}

void InputRouter::KeyDown(std::string_view keyName, const Scene& scene) {
    if (keyName.empty()) return;
    const std::string key = Lower(keyName);
    if (keys_.count(key)) return;  // already held (a repeat that slipped through)
    // Gather first: a handler may show or hide other buttons bound to the same key, and
    // those must wait for the key's next press.
    std::vector<Ref<Button>> hit;
    scene.ForEachObject([&](SceneObject& o) {
        if (!o.Shown()) return;
        Button* b = o.Get<Button>();
        if (!b || !b->Accepts()) return;
        // One match is enough, so a button that lists both "Ctrl" and "Left Ctrl" is still pressed
        // once.
        if (std::any_of(b->keys.begin(), b->keys.end(), [&](const std::string& k) { return KeyMatches(k, keyName); }))
            hit.emplace_back(b);
    });
    std::vector<Ref<Button>> pressed;
    // An earlier button's handler may have removed or disabled a later one, so each is checked
    // again just before its press.
    for (const Ref<Button>& r : hit) {
        Button* b = r.Get();
        if (!b || !b->Accepts()) continue;
        b->Press();
        pressed.push_back(r);
    }
    // Only buttons really pressed are remembered for KeyUp. A key that pressed nothing does not
    // count as held, so its next press searches the scene afresh.
    if (!pressed.empty()) keys_[key] = std::move(pressed);
}

void InputRouter::KeyUp(std::string_view keyName) {
    auto it = keys_.find(Lower(keyName));
    if (it == keys_.end()) return;
    const std::vector<Ref<Button>> held = std::move(it->second);
    keys_.erase(it);
    // A key has no position: its release counts as a click, as long as the button still
    // takes input.
    for (const Ref<Button>& r : held)
        if (Button* b = r.Get()) b->Release(true);
}

// Recording comes first, before focus or repeats are looked at, so the record holds the key events
// as they arrived. A focused text input then takes every press away from the buttons.
void InputRouter::Key(std::string_view keyName, bool down, bool repeat, const Scene& scene) {
    if (record) {
        nlohmann::json e{{"key", down ? "down" : "up"}, {"name", keyName}};
        if (repeat) e["repeat"] = true;
        record(e);
    }
    if (!down) {
        KeyUp(keyName);  // also for a key that was held before a text input took the keyboard
        return;
    }
    // Repeats are filtered only further down, so holding backspace keeps deleting.
    if (TextInput* in = Focused()) {
        const std::string key = Lower(keyName);
        if (key == "backspace")
            in->Backspace();
        else if (key == "return" || key == "keypad enter" || key == "escape")
            SetFocus(nullptr);
        return;
    }
    if (!repeat) KeyDown(keyName, scene);
}

void InputRouter::Text(std::string_view text) {
    if (record) record({{"typed", text}});
    if (TextInput* in = Focused()) in->Type(text);
}

// Forgets what is held without calling Release, so no button handler runs; compare ReleaseKeys.
// Controllers stay open. A stick still pushed over presses its key again at its next motion event.
void InputRouter::Reset() {
    pointers_.clear();
    keys_.clear();
    for (auto& [id, c] : controllers_) c.stickX = c.stickY = 0;
    SetFocus(nullptr);
}

void InputRouter::ReleaseKeys(const Scene& scene) {
    // The names are copied first because each release erases its entry from keys_. Going through
    // Key also puts the releases on record.
    std::vector<std::string> held;
    for (const auto& [key, buttons] : keys_) held.push_back(key);
    for (const std::string& key : held) Key(key, false, false, scene);
    for (auto& [id, c] : controllers_) c.stickX = c.stickY = 0;
}

void InputRouter::CloseController::operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }

// Each axis is a pair of keys with a state of -1, 0 or 1. From rest, 20000 presses "Stick Right",
// 12000 lies between the two limits and changes nothing, and 10000 releases it. A jump from 20000
// to -20000 releases right before it presses left.
void InputRouter::StickMoved(int32_t controller, int axis, int value, const Scene& scene) {
    // A controller's events may come before the word that it arrived.
    auto it = controllers_.try_emplace(controller).first;
    const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
    int& held = horizontal ? it->second.stickX : it->second.stickY;
    // SDL's y axis points down.
    const char* minus = horizontal ? "Stick Left" : "Stick Up";
    const char* plus = horizontal ? "Stick Right" : "Stick Down";
    int now = held;
    if (value <= -kStickPush)
        now = -1;
    else if (value >= kStickPush)
        now = 1;
    else if (value > -kStickLetGo && value < kStickLetGo)
        now = 0;
    if (now == held) return;
    if (held != 0) Key(held < 0 ? minus : plus, false, false, scene);
    held = now;
    if (now != 0) Key(now < 0 ? minus : plus, true, false, scene);
}

void InputRouter::ControllerGone(int32_t controller, const Scene& scene) {
    auto it = controllers_.find(controller);
    if (it == controllers_.end()) return;
    // Whatever it held is let go: a hero walking on its stick stops.
    SDL_GameController* pad = it->second.handle.get();
    // Button state is not kept here, so SDL is asked which ones are down. An entry made by stick
    // motion alone has no handle, and then only the sticks are let go.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* name = PadButtonName(b);
            name && pad && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
            Key(name, false, false, scene);
    if (it->second.stickX) Key(it->second.stickX < 0 ? "Stick Left" : "Stick Right", false, false, scene);
    if (it->second.stickY) Key(it->second.stickY < 0 ? "Stick Up" : "Stick Down", false, false, scene);
    // Must come last: erasing the entry closes the pad that the loop above asks.
    controllers_.erase(it);
}

// Returns true when the event was one the router acts on, even if it reached no widget.
bool InputRouter::Handle(const SDL_Event& e, const Scene& scene, const CanvasLayout& layout) {
    // SDL gives finger positions from 0 to 1. Scaling by size - 1 keeps the far edge on the
    // screen: 1.0 on a 1280 wide screen is 1279, not 1280.
    auto finger = [&](float fx, float fy) {
        const Vec2 s = layout.Screen();
        return Vec2{fx * (s.x - 1), fy * (s.y - 1)};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come on their own as finger events; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                PointerDown(kMouse, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, layout);
            else
                PointerUp(kMouse, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, layout);
            return true;
        case SDL_FINGERDOWN:
            PointerDown(static_cast<int64_t>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y), layout);
            return true;
        case SDL_FINGERUP:
            PointerUp(static_cast<int64_t>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y), layout);
            return true;
        case SDL_MOUSEMOTION:
            // The mouse moves all the time; only a drag with the left button down matters here.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
            PointerMove(kMouse, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, layout);
            return true;
        case SDL_FINGERMOTION:
            PointerMove(static_cast<int64_t>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y), layout);
            return true;
        case SDL_TEXTINPUT:
            // Without a focused input the text is neither recorded nor typed.
            if (!Focused()) return false;
            Text(e.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0, scene);
            return true;
        case SDL_CONTROLLERDEVICEADDED: {
            // which: the device index; the controller is known by its instance id after.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) return false;
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // The entry may already exist, made by stick motion that came first; it then just gets
            // its handle and keeps its stick state.
            Controller& c = controllers_[id];
            // SDL counts the opens of a controller, so the second open is balanced by a close and
            // the first handle stays valid.
            if (c.handle)
                SDL_GameControllerClose(pad);  // told twice
            else
                c.handle.reset(pad);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerGone(e.cdevice.which, scene);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = PadButtonName(e.cbutton.button);
            if (!name) return false;
            Key(name, e.type == SDL_CONTROLLERBUTTONDOWN, false, scene);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
            StickMoved(e.caxis.which, e.caxis.axis, e.caxis.value, scene);
            return true;
        case SDL_WINDOWEVENT:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            if (LeavesThePlayer(e)) {
                // Held keys would never hear their release: a walk would go on by itself.
                ReleaseKeys(scene);
                // Pressed and released at once, so a button bound to this name gets a whole click.
                // It follows the release of the held keys, and the callback, which stops the sound
                // in the desktop loop, comes after both.
                Key(kFocusLost, true, false, scene);
                Key(kFocusLost, false, false, scene);
                if (onWindowActive) onWindowActive(false);
                return true;
            }
            if (e.type == SDL_APP_DIDENTERFOREGROUND ||
                (e.type == SDL_WINDOWEVENT &&
                 (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                  e.window.event == SDL_WINDOWEVENT_SHOWN))) {
                // Coming back sends no key to the game; only the callback hears of it.
                if (onWindowActive) onWindowActive(true);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace br
