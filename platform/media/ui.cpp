/*
 * Describes the fields of the on-screen widgets and holds their behaviour. Buttons and toggles
 * change their own state first and then call their handlers through InvokeBindings, which finds
 * component methods by type and method name. Text typed or set in an input field passes through
 * SanitizeText, so the other text code there can count on whole UTF-8 characters. Rich text is cut
 * into runs of one colour and weight by a single pass over its tags.
 */
#include "platform/media/ui.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/script.h"

namespace br {

void UIRect::Describe(TypeBuilder<UIRect>& t) {
    BR_FIELD(t, anchor);
    BR_FIELD(t, pivot);
    BR_FIELD(t, offset);
    BR_FIELD(t, size);
    BR_FIELD(t, order);
    BR_FIELD(t, touchMargin).Range(0, 1000);
}
BR_REGISTER(UIRect);

void WorldCanvas::Describe(TypeBuilder<WorldCanvas>& t) {
    BR_FIELD(t, size);
    BR_FIELD(t, unitSize);
}
BR_REGISTER(WorldCanvas);

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
    BR_FIELD(t, text);
    BR_FIELD(t, fontSize);
    BR_FIELD(t, color);
    BR_FIELD(t, bold);
    // The names stand in the order of the TextAlign values, 0 to 2.
    BR_ENUM(t, align, {"left", "center", "right"});
    BR_FIELD(t, fit);
}
BR_REGISTER(TextLabel);

void RichTextLabel::Describe(TypeBuilder<RichTextLabel>& t) {
    BR_FIELD(t, text);
    BR_FIELD(t, fontSize);
    BR_FIELD(t, color);
    BR_ENUM(t, align, {"left", "center", "right"});
    BR_FIELD(t, bold);
}
BR_REGISTER(RichTextLabel);

void Image::Describe(TypeBuilder<Image>& t) {
    BR_FIELD(t, image);
    BR_FIELD(t, color);
    BR_FIELD(t, blocksPointer);
}
BR_REGISTER(Image);

void Button::Describe(TypeBuilder<Button>& t) {
    BR_FIELD(t, interactable);
    BR_FIELD(t, onPress);
    BR_FIELD(t, onRelease);
    BR_FIELD(t, onClick);
    BR_FIELD(t, keys);
    BR_FIELD(t, disabledTint);
    BR_FIELD(t, pressOnSlide);
}
BR_REGISTER(Button);

void Slider::Describe(TypeBuilder<Slider>& t) {
    BR_FIELD(t, minValue);
    BR_FIELD(t, maxValue);
    BR_FIELD(t, value);
    BR_FIELD(t, background);
    BR_FIELD(t, fill);
    BR_FIELD(t, fillColor);
}
BR_REGISTER(Slider);

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    BR_FIELD(t, isOn);
    BR_FIELD(t, onValueChanged);
    BR_FIELD(t, onImage);
    BR_FIELD(t, offImage);
}
BR_REGISTER(Toggle);

void TextInput::Describe(TypeBuilder<TextInput>& t) {
    BR_FIELD(t, text);
    BR_FIELD(t, maxLength);
    BR_FIELD(t, placeholder);
    BR_FIELD(t, fontSize);
    BR_FIELD(t, color);
}
BR_REGISTER(TextInput);

// --- behaviour ---------------------------------------------------------------------

bool Button::Accepts() const { return interactable && Object().Shown(); }

// Presses are counted, not flagged, so a button held by a pointer and a key together stays pressed
// until both let go. The count rises before the handlers run, so they already see Pressed() as
// true.
void Button::Press() {
    if (!Accepts()) return;
    ++pressCount_;
    InvokeBindings(onPress);
}

void Button::Release(bool over) {
    // A release always ends a press that was taken, so that a held direction button that
    // is hidden meanwhile (pause, death) still lets go of its handler.
    if (pressCount_ == 0) return;
    --pressCount_;
    InvokeBindings(onRelease);
    // Accepts() is asked again after the onRelease handlers, so one that hides or disables the
    // button also stops the click.
    if (over && Accepts()) InvokeBindings(onClick);
}

// std::clamp needs its lower bound first, so the limits are sorted in case minValue is the larger.
void Slider::SetValue(float v) { value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

// Equal limits would divide by zero and give 0 instead. Reversed limits work: from 10 to 0, a
// value of 4 gives -6 / -10 = 0.6. The clamp is needed because SetMax can leave the value outside
// the limits.
float Slider::Normalized() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// The early return also ends the loop when a handler sets the toggle to the state it just got.
void Toggle::SetOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    InvokeBindings(onValueChanged, on);
}

// Joined text is cut at the end, so a full field ignores further typing. Each call must bring
// whole characters: half of one becomes U+FFFD at once and is not joined with the rest later.
void TextInput::Type(std::string_view bytes) { text = SanitizeText(text + std::string(bytes), maxLength); }

void TextInput::SetText(std::string_view bytes) { text = SanitizeText(bytes, maxLength); }

void TextInput::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a whole code point goes:
    // for C3 A9 both bytes are erased.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// Decodes one code point at a time and encodes it again through `put`, so nothing reaches the
// output unchecked.
std::string SanitizeText(std::string_view in, int maxChars) {
    std::string out;
    int count = 0;
    size_t i = 0;
    auto put = [&](uint32_t cp) {
        // Control characters are dropped before the count, so they use up none of maxChars.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return;  // control characters
        if (count >= maxChars) return;
        ++count;
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    while (i < in.size() && count < maxChars) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        int len = 0;
        uint32_t cp = 0;
        // The lead byte gives the length and the top bits; E2 82 AC starts with 2, then becomes
        // 0x82 and 0x20AC. Continuation bytes, C0, C1 and F5 upward cannot start a character and
        // leave len at 0.
        if (b < 0x80) { len = 1; cp = b; }
        else if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
        bool ok = len > 0 && i + len <= in.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            put(0xFFFD);
            // Only one byte is skipped, so a good character after a broken one survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        put(cp);
        i += len;
    }
    return out;
}

namespace {
// Takes six or eight hex digits; with six, alpha stays 1. `c` is written only when every digit is
// good.
bool ParseHexColor(std::string_view hex, Color& c) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    auto nib = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    float v[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        const int hi = nib(hex[2 * k]), lo = nib(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}
}  // namespace

std::vector<RichTextLabel::Run> RichTextLabel::Runs() const {
    std::vector<Run> runs;
    // Open colours form a stack with the label's own colour at the bottom, which is never popped,
    // so a stray closing tag does no harm and back() has a value.
    std::vector<Color> colors{color};
    int boldDepth = 0;
    std::string cur;
    // Must run before a tag changes colour or weight, since the run takes the state in force when
    // it is flushed. "a<b>b</b>" gives "a" in the base weight and "b" in bold.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, colors.back(), bold || boldDepth > 0});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t end = text.find('>', i);
            if (end != std::string::npos) {
                const std::string_view tag(text.data() + i + 1, end - i - 1);
                Color c;
                bool known = true;
                if (tag == "b") { flush(); ++boldDepth; }
                else if (tag == "/b") { flush(); if (boldDepth > 0) --boldDepth; }
                else if (tag.starts_with("color=#") && ParseHexColor(tag.substr(7), c)) { flush(); colors.push_back(c); }
                else if (tag == "/color") { flush(); if (colors.size() > 1) colors.pop_back(); }
                else known = false;
                if (known) {
                    i = end + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed tag adds just its "<" here and scanning goes on behind it, so in
        // "<x<b>" the inner tag still counts.
        cur += text[i++];
    }
    flush();
    return runs;
}

// Each binding makes at most one call, on the first component of the named type that has the
// method; a binding without a target object or a match is skipped. Methods without a parameter
// ignore `arg`, and those taking a bool get false when none is given.
void InvokeBindings(const Bindings& bindings, std::optional<bool> arg) {
    for (const Binding& b : bindings) {
        SceneObject* target = b.target.Get();
        if (!target) continue;
        for (const auto& c : target->Components()) {
            if (c->Type().name != b.type) continue;
            const MethodInfo* m = c->Type().FindMethod(b.method);
            if (!m) continue;
            Component* comp = c.get();
            auto call = [&] {
                if (m->arg == MethodInfo::Arg::Bool) m->callBool(comp, arg.value_or(false));
                else if (m->arg == MethodInfo::Arg::None) m->call(comp);
            };
            if (auto* s = dynamic_cast<Script*>(comp)) Scene::SafeCall(*s, m->name.c_str(), call);
            else call();
            break;
        }
    }
}

}  // namespace br
