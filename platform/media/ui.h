// User-interface widgets on a screen canvas. Each widget's object carries a UIRect that
// places it: an anchor point on the canvas (0..1 on each axis, (0, 0) bottom left), a pivot
// on the widget, an offset and a size in canvas units. The canvas is 720 units high and as
// wide as the screen's aspect makes it (1280 at 16:9), so anchored layouts hold from 4:3 to
// 21:9. A size of 0 or less on an axis stretches the widget to its parent's size on that
// axis, plus that amount (so [0, 0] fills the parent, [-40, 0] leaves 20 units each side).
// Widgets under an object with a WorldCanvas are placed in the world instead, over that
// object (an armour bar above a character).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/widget.h"

namespace br {

class Engine;

class UIRect : public Widget {
    BR_COMPONENT(UIRect)
    UIRect() : Widget(true) {}
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{};
    Vec2 size{100, 100};
    int order = 0;  // among widgets, higher draws on top and gets pointer events first
    // The size as a script sets it: a change has the layout built afresh.
    void Resize(Vec2 to) {
        if (to.x == size.x && to.y == size.y) return;
        size = to;
        WidgetsChanged();
    }
    // Canvas units on each side of the box where pointers still reach it, so that a small
    // drawing takes a thumb-sized touch.
    Vec2 touchMargin{};
};

// Places the widgets below its object in the world: a canvas of `size` canvas units, centred
// on the object, each canvas unit `unitSize` world units wide. It ignores the object's
// rotation, so its widgets never show mirrored or tilted.
class WorldCanvas : public Widget {
    BR_COMPONENT(WorldCanvas)
    Vec2 size{100, 100};
    float unitSize = 0.01f;
};

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class TextLabel : public Component {
    BR_COMPONENT(TextLabel)
    std::string text;
    int fontSize = 32;  // canvas units
    Color color{};
    bool bold = false;
    int align = static_cast<int>(TextAlign::Center);
    // One line that stays inside its box whatever the text holds (a player's nickname): it
    // shrinks to at most kFitMinScale of its size and is then cut short with an ellipsis.
    bool fit = false;

    static constexpr float kFitMinScale = 0.6f;
    static constexpr int kFitMaxChars = 64;  // more than a box ever shows
};

// A label whose text may hold <b>...</b> and <color=#rrggbb>...</color> (or #rrggbbaa).
class RichTextLabel : public Component {
    BR_COMPONENT(RichTextLabel)
    std::string text;
    int fontSize = 32;
    Color color{};
    int align = static_cast<int>(TextAlign::Center);
    bool bold = false;  // the weight of the text outside <b> tags

    struct Run {
        std::string text;
        Color color;
        bool bold;
    };
    // The text cut into runs of one colour and weight; unknown tags stay as plain text.
    std::vector<Run> Runs() const;
};

class Image : public Widget {
    BR_COMPONENT(Image)
    ImageAsset image;
    Color color{};
    // A picture catches the pointer, so nothing under it is reached; off, touches pass
    // through it (a hint drawn near the controls must never take their touches).
    bool blocksPointer = true;
};

// Calls onPress when a pointer goes down on it, onRelease when that pointer comes up
// (wherever it is), and onClick when it comes up still over the button. A disabled button
// is drawn greyed and calls nothing.
class Button : public Widget {
    BR_COMPONENT(Button)
    bool interactable = true;
    Bindings onPress;
    Bindings onRelease;
    Bindings onClick;
    std::vector<std::string> keys;  // keyboard keys that press this button (SDL key names)
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.8f};
    // A held pointer that slides onto it lets go of what it held (no click) and presses
    // it: a thumb rocks from one direction button to the other without lifting.
    bool pressOnSlide = false;

    void SetEnabled(bool enabled) { interactable = enabled; }
    bool Enabled() const { return interactable; }
    bool Pressed() const { return pressCount_ > 0; }
    // Pointer or key presses; each press is matched by one release.
    void Press();
    void Release(bool over);
    // A widget that cannot take input (hidden, disabled) ignores these.
    bool Accepts() const;

private:
    int pressCount_ = 0;
};

class Slider : public Widget {
    BR_COMPONENT(Slider)
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    ImageAsset background;
    ImageAsset fill;
    Color fillColor{};

    void SetMax(float v) { maxValue = v; }
    void SetValue(float v);
    float Normalized() const;
};

// An on/off switch. Its handlers get the new state whenever the state changes, also when
// code sets it; setting the state it already has calls nothing.
class Toggle : public Widget {
    BR_COMPONENT(Toggle)
    bool isOn = true;
    Bindings onValueChanged;
    ImageAsset onImage;
    ImageAsset offImage;

    void SetOn(bool on);
    bool IsOn() const { return isOn; }
    void Flip() { SetOn(!isOn); }
};

// A one-line text field. Whatever bytes arrive, the text stays valid UTF-8 (bad bytes
// become U+FFFD) and at most maxLength characters long; control characters are dropped.
class TextInput : public Widget {
    BR_COMPONENT(TextInput)
    std::string text;
    int maxLength = 16;  // characters (code points)
    std::string placeholder;
    int fontSize = 32;
    Color color{};

    void Type(std::string_view bytes);
    void Backspace();
    void SetText(std::string_view bytes);
    bool Focused() const { return focused_; }
    void SetFocused(bool f) { focused_ = f; }

private:
    bool focused_ = false;
};

// Calls every binding in the list, as a button or switch would.
void InvokeBindings(const Bindings& bindings, std::optional<bool> arg = std::nullopt);

// Keeps text valid UTF-8 with at most maxChars code points; drops control characters.
std::string SanitizeText(std::string_view bytes, int maxChars);

}  // namespace br
