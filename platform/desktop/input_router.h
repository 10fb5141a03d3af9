// Turns pointer, touch and key events into widget presses. Each pointer (the mouse, every
// finger) and each key keeps the buttons it pressed, so that its release reaches the same
// buttons and handlers, whatever happened on the screen in between.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace br {

class Scene;
class CanvasLayout;

class InputRouter {
public:
    static constexpr int64_t kMouse = -1;  // pointer id of the mouse; fingers use their own

    // Pointer positions are logical pixels.
    void PointerDown(int64_t pointer, Vec2 point, const CanvasLayout& layout);
    void PointerUp(int64_t pointer, Vec2 point, const CanvasLayout& layout);
    // Presses every shown button whose keys list names the key (SDL key names, compared
    // without regard to case; "Ctrl", "Shift" and "Alt" stand for either side's key).
    void KeyDown(std::string_view keyName, const Scene& scene);
    void KeyUp(std::string_view keyName);

    // One SDL event: mouse, touch, keys and typed text. Returns true when it was used.
    // Mouse positions arrive in logical pixels; touch positions as fractions of the
    // logical screen (SDL's renderer maps both out of the window and its letterbox).
    bool Handle(const SDL_Event& e, const Scene& scene, const CanvasLayout& layout);

    // The text input that has the keyboard, if any.
    TextInput* Focused() const { return focused_.Get(); }
    void SetFocus(TextInput* input);
    // Called when the focus goes to a text input (true) or leaves it (false).
    std::function<void(bool)> onFocusChanged;

    // Takes the keyboard back from a text input that is gone or hidden.
    void DropStaleFocus();
    // Lets go of everything held, without calling handlers (the scene is gone).
    void Reset();

private:
    static bool KeyMatches(std::string_view listed, std::string_view pressed);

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
