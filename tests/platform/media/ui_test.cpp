// The widget rules that the game's scripts rely on.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/media/ui.h"

namespace br {
namespace {

// Records what widgets call, through handlers found by name. The list of changes keeps order and
// values, so a repeated or missing call shows.
class WidgetProbe : public Script {
    BR_SCRIPT(WidgetProbe)
    int pressed = 0, released = 0, clicked = 0;
    std::vector<bool> changes;
    void Down() { ++pressed; }
    void Up() { ++released; }
    void Click() { ++clicked; }
    void Changed(bool on) { changes.push_back(on); }
};
void WidgetProbe::Describe(TypeBuilder<WidgetProbe>& t) {
    // These strings are the names that the fixture's Bind puts into a binding, so the two must
    // match.
    t.Handler("Down", &WidgetProbe::Down).Handler("Up", &WidgetProbe::Up).Handler("Click", &WidgetProbe::Click);
    t.Handler("Changed", &WidgetProbe::Changed);
}
BR_REGISTER(WidgetProbe);

// The engine owns the scene, and the scene owns the probe's object, so both pointers hold only
// while this scene is loaded.
struct WidgetFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
    Scene* scene = nullptr;
    WidgetProbe* probe = nullptr;
    void SetUp() override {
        // The factory must be set before the load, which uses it to make the scene.
        engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
        engine.LoadSceneNow(0);
        scene = &engine.CurrentScene();
        probe = &scene->CreateObject("Controller").Add<WidgetProbe>();
    }
    Binding Bind(const char* m) { return {probe->Object().Self(), "WidgetProbe", m}; }
};

TEST_F(WidgetFixture, SwitchTellsEveryChangeOfStateAndNothingElse) {
    Toggle& music = scene->CreateObject("Music").Add<Toggle>();
    music.onValueChanged = {Bind("Changed")};
    ASSERT_TRUE(music.IsOn());
    music.SetOn(true);  // already on: a stored 1 on a switch that is on changes nothing
    EXPECT_TRUE(probe->changes.empty());
    music.SetOn(false);
    music.SetOn(false);
    music.Flip();
    music.SetOn(true);
    // Four calls, two changes: the first SetOn(false) reports false, the second is silent, Flip
    // reports true, and SetOn(true) finds the switch already on.
    EXPECT_EQ(probe->changes, (std::vector<bool>{false, true}));
}

TEST_F(WidgetFixture, DisabledButtonCallsNothing) {
    Button& buy = scene->CreateObject("Buy").Add<Button>();
    buy.onPress = {Bind("Down")};
    buy.onRelease = {Bind("Up")};
    buy.onClick = {Bind("Click")};
    buy.SetEnabled(false);
    buy.Press();
    buy.Release(true);
    EXPECT_EQ(probe->pressed + probe->released + probe->clicked, 0);
    // A press refused while disabled must not be remembered, or enabling the button later would
    // find it held.
    EXPECT_FALSE(buy.Pressed());

    buy.SetEnabled(true);
    buy.Press();
    buy.Release(true);
    EXPECT_EQ(probe->pressed, 1);
    EXPECT_EQ(probe->released, 1);
    EXPECT_EQ(probe->clicked, 1);

    // Disabled while held (the bank dropped): the release still ends the press, no click.
    buy.Press();
    buy.SetEnabled(false);
    buy.Release(true);
    // The second release is counted, while clicked stays at 1 from the round before.
    EXPECT_EQ(probe->released, 2);
    EXPECT_EQ(probe->clicked, 1);
}

// Each byte that cannot be part of a valid character becomes one U+FFFD (EF BF BD), so the three
// bytes of a surrogate half give three. In the table, "a\x80" and "b" are split because b would be
// read as another hex digit, and the zero byte is added separately because a literal would end
// there.
TEST(TextInputTest, StaysValidUtf8WithinItsLimitWhateverArrives) {
    struct Case {
        const char* name;
        std::string typed;
        std::string expected;
    } cases[] = {
        {"plain", "Neo", "Neo"},
        {"two-byte and four-byte characters", "\xc3\xa9\xf0\x9f\xa4\x96", "\xc3\xa9\xf0\x9f\xa4\x96"},
        {"stray continuation byte", "a\x80" "b", "a\xef\xbf\xbd" "b"},
        {"cut-off sequence", "ab\xe2\x82", "ab\xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate half", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"control characters dropped", std::string("a\n\tb\x7f", 5) + std::string(1, '\0') + "c", "abc"},
        {"over the limit", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextInput in;
        in.Type(c.typed);
        EXPECT_EQ(in.text, c.expected);
    }

    // Very long input, bytes of every value, typed in pieces: valid, and 16 characters.
    TextInput in;
    std::string junk;
    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats.
    for (int i = 0; i < 100000; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    // Pieces of 31 bytes check that the limit holds over many calls and not just within one.
    for (size_t at = 0; at < junk.size(); at += 31) in.Type(junk.substr(at, 31));
    const std::string out = in.text;
    int chars = 0;
    for (size_t i = 0; i < out.size();) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        // The first byte gives the length of the character: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four.
        const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // substr would quietly shorten a character cut off at the end, so its length is checked
        // first.
        ASSERT_LE(i + len, out.size());
        // A valid character passes through the sanitizer unchanged, so any difference means that
        // bad bytes got in.
        ASSERT_EQ(SanitizeText(out.substr(i, len), 1), out.substr(i, len)) << "at byte " << i;
        i += len;
        ++chars;
    }
    EXPECT_EQ(chars, 16);

    // Backspace takes whole characters, never half of one.
    in.SetText("a\xc3\xa9\xf0\x9f\xa4\x96");
    // Removes all four bytes of the last character; the two-byte one before it stays whole.
    in.Backspace();
    EXPECT_EQ(in.text, "a\xc3\xa9");
    in.Backspace();
    in.Backspace();
    // The text is already empty here, and one more backspace must do no harm.
    in.Backspace();
    EXPECT_EQ(in.text, "");
}

TEST(RichTextLabelTest, CutsTextIntoRunsOfColourAndWeight) {
    RichTextLabel l;
    l.color = Color::White();
    l.text = "You got <b><color=#ffd700>42</color></b> coins <i>!</i>";
    const auto runs = l.Runs();
    // The two tags before "42" have no text between them, and no empty run is made for that.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "You got ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "42");
    EXPECT_TRUE(runs[1].bold);
    // The green part of ffd700 is d7, which is 215 of 255.
    EXPECT_NEAR(runs[1].color.g, 215.0f / 255, 1e-4);
    EXPECT_EQ(runs[2].text, " coins <i>!</i>") << "unknown tags stay as text";
    // Once the colour tag is closed, the text returns to the label's own colour.
    EXPECT_EQ(runs[2].color, Color::White());

    l.bold = true;  // a label set bold is bold throughout, tags or not
    for (const auto& run : l.Runs()) EXPECT_TRUE(run.bold) << run.text;
}

TEST(SliderTest, ValueStaysInRangeAndNormalises) {
    Slider armour;
    armour.SetMax(4);
    armour.SetValue(4);
    EXPECT_FLOAT_EQ(armour.Normalized(), 1);
    armour.SetValue(-1);  // the hit that kills: the bar shows empty
    // Values below the range are raised to 0, so Normalized never goes negative here.
    EXPECT_FLOAT_EQ(armour.value, 0);
    EXPECT_FLOAT_EQ(armour.Normalized(), 0);
    armour.SetValue(3);
    // 3 of a maximum of 4.
    EXPECT_FLOAT_EQ(armour.Normalized(), 0.75f);
}

}  // namespace
}  // namespace br
