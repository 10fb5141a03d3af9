// Turns pointer, touch, key and game-controller events into widget presses. Each pointer
// (the mouse, every finger) and each key keeps the buttons it pressed, so that its release
// reaches the same buttons and handlers, whatever happened on the screen in between.
//
// Buttons name what presses them in their keys list. Besides SDL's key names there are the
// game controller's: "Pad A", "Pad B", "Pad X", "Pad Y", "Pad Start", "Pad Back", "Pad LB",
// "Pad RB", the d-pad as "Pad Left", "Pad Right", "Pad Up", "Pad Down", and the left stick
// pushed past half way as "Stick Left", "Stick Right", "Stick Up", "Stick Down". "Focus Lost"
// is clicked when the window loses the player: it loses the keyboard, is minimised or hidden
// (a web page hidden behind another tab or a locked screen), or a phone's app leaves the
// screen (a game pauses on it). They arrive as keys of those names, and are recorded so.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <nlohmann/json.hpp>

#include "platform/common/math.h"
#include "platform/core/ref.h"
#include "platform/media/ui.h"

namespace br {

class Scene;
class CanvasLayout;

// The window or the app has lost the player: focus lost, minimised, hidden, or a phone's
// app about to leave the screen.
bool LeavesThePlayer(const SDL_Event& e);

class InputRouter {
public:
    static constexpr int64_t kMouse = -1;  // pointer id of the mouse; fingers use their own

    // Pointer positions are logical pixels.
    void PointerDown(int64_t pointer, Vec2 point, const CanvasLayout& layout);
    void PointerUp(int64_t pointer, Vec2 point, const CanvasLayout& layout);
    // A held pointer that moves: onto a button that takes a slide, the press moves there.
    void PointerMove(int64_t pointer, Vec2 point, const CanvasLayout& layout);
    // Presses every shown button whose keys list names the key (SDL key names, compared
    // without regard to case; "Ctrl", "Shift" and "Alt" stand for either side's key).
    void KeyDown(std::string_view keyName, const Scene& scene);
    void KeyUp(std::string_view keyName);
    // A key as the keyboard sends it: while a text input has the keyboard, keys edit it
    // (Backspace) or give the keyboard back (Return, Keypad Enter, Escape) and press no
    // buttons; otherwise a press (not a repeat) presses buttons and a release lets them go.
    void Key(std::string_view keyName, bool down, bool repeat, const Scene& scene);
    // Typed text, for the text input that has the keyboard.
    void Text(std::string_view text);

    // One SDL event: mouse, touch, keys and typed text. Returns true when it was used.
    // Mouse positions arrive in logical pixels; touch positions as fractions of the
    // logical screen (SDL's renderer maps both out of the window and its letterbox).
    bool Handle(const SDL_Event& e, const Scene& scene, const CanvasLayout& layout);

    // The text input that has the keyboard, if any.
    TextInput* Focused() const { return focused_.Get(); }
    void SetFocus(TextInput* input);
    // Called when the focus goes to a text input (true) or leaves it (false).
    std::function<void(bool)> onFocusChanged;
    // Told every pointer, key and text event as an input-file event (without its frame),
    // pointer positions in canvas units; recordings are made of these.
    std::function<void(const nlohmann::json&)> record;

    // Takes the keyboard back from a text input that is gone or hidden.
    void DropStaleFocus();
    // Lets go of everything held, without calling handlers (the scene is gone).
    void Reset();
    // Lets go of every key held, as if each had been released (the window lost the keyboard).
    void ReleaseKeys(const Scene& scene);

    // Called when the window loses the player (see LeavesThePlayer: false) and when it has
    // him again (focus gained, restored, shown, the app back on the screen: true).
    std::function<void(bool)> onWindowActive;

    static constexpr const char* kFocusLost = "Focus Lost";

private:
    static bool KeyMatches(std::string_view listed, std::string_view pressed);
    void RecordPointer(const char* phase, int64_t pointer, Vec2 point, const CanvasLayout& layout) const;
    void StickMoved(int32_t controller, int axis, int value, const Scene& scene);
    void ControllerGone(int32_t controller, const Scene& scene);

    struct CloseController {
        void operator()(SDL_GameController* pad) const;
    };
    struct Controller {
        std::unique_ptr<SDL_GameController, CloseController> handle;
        int stickX = 0, stickY = 0;  // -1, 0 or 1: where the left stick is held
    };
    std::map<int32_t, Controller> controllers_;  // by SDL joystick instance id

    struct Held {
        Ref<Button> button;
        Ref<Toggle> toggle;
        Ref<TextInput> input;
    };
    std::map<int64_t, Held> pointers_;
    std::map<std::string, std::vector<Ref<Button>>> keys_;  // by lower-case key name
    Ref<TextInput> focused_;
    bool hasFocus_ = false;  // told to onFocusChanged; the input itself may be gone
};

}  // namespace br
