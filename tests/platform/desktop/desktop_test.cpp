// The desktop front end: where widgets sit on screens of any shape, how pointer, touch and
// key events reach them, how transforms show on the screen plane, and one real window.
#include "platform/desktop/desktop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/game_settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/input_router.h"
#include "platform/desktop/view.h"
#include "platform/desktop/window_memory.h"
#include "platform/files/scene_file.h"
#include "platform/media/graphics.h"
#include "platform/media/ui.h"
#include "platform/services/app.h"
#include "platform/services/store.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"
#include "tests/support/xvfb.h"

using brtest::Xvfb;

namespace br {
namespace {

// Counts the handler calls that widgets make.
class InputProbe : public Script {
    BR_SCRIPT(InputProbe)
    int leftDown = 0, stop = 0, jumps = 0, fires = 0;
    std::vector<bool> switched;
    void LeftButtonDown() { ++leftDown; }
    void Stop() { ++stop; }
    void OnClickJump() { ++jumps; }
    void FireButtonDown() { ++fires; }
    void Switched(bool on) { switched.push_back(on); }
};
void InputProbe::Describe(TypeBuilder<InputProbe>& t) {
    t.Handler("LeftButtonDown", &InputProbe::LeftButtonDown).Handler("Stop", &InputProbe::Stop);
    t.Handler("OnClickJump", &InputProbe::OnClickJump).Handler("FireButtonDown", &InputProbe::FireButtonDown);
    t.Handler("Switched", &InputProbe::Switched);
}
BR_REGISTER(InputProbe);

struct FrontEndFixture : ::testing::Test {
    Engine engine{[] {
        EngineOptions o;
        o.assetsDir = std::string(BR_SOURCE_DIR) + "/assets";
        return o;
    }()};
    Scene* scene = nullptr;
    InputProbe* probe = nullptr;
    CanvasLayout layout;
    InputRouter router;
    const Vec2 screen{1280, 720};

    void SetUp() override {
        engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
        engine.LoadSceneNow(0);
        scene = &engine.CurrentScene();
        probe = &scene->CreateObject("Hero").Add<InputProbe>();
    }
    Binding Bind(const char* method) { return {probe->Object().Self(), "InputProbe", method}; }
    SceneObject& Widget(const char* name, Vec2 anchor, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = scene->CreateObject(name, parent);
        UIRect& r = o.Add<UIRect>();
        r.anchor = anchor;
        r.pivot = anchor;
        r.size = size;
        return o;
    }
    Button& MakeButton(const char* name, Vec2 anchor, std::vector<std::string> keys = {}) {
        SceneObject& o = Widget(name, anchor, {160, 160});
        o.Add<Image>();
        Button& b = o.Add<Button>();
        b.keys = std::move(keys);
        return b;
    }
    void Relayout() { layout.Build(*scene, screen, nullptr); }
    Vec2 CentreOf(const SceneObject& o) {
        const WidgetBox* b = layout.Find(o);
        EXPECT_NE(b, nullptr) << o.Name();
        return b ? Vec2{b->rect.x + b->rect.w / 2, b->rect.y + b->rect.h / 2} : Vec2{};
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 logical, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = logical.x / screen.x;
        e.tfinger.y = logical.y / screen.y;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
        return e;
    }
    void Send(const SDL_Event& e) { router.Handle(e, *scene, layout); }
};

TEST_F(FrontEndFixture, KeyPressAndReleaseReachTheHandlersOfItsButton) {
    Button& left = MakeButton("Left", {0, 0}, {"Left", "A"});
    left.onPress = {Bind("LeftButtonDown")};
    left.onRelease = {Bind("Stop")};
    Button& jump = MakeButton("Jump", {1, 0}, {"Space", "W", "Up"});
    jump.onClick = {Bind("OnClickJump")};
    Button& fire = MakeButton("Fire", {1, 0.5f}, {"F", "J", "Ctrl"});
    fire.onPress = {Bind("FireButtonDown")};
    Relayout();

    Send(Key(SDL_KEYDOWN, SDLK_a));
    Send(Key(SDL_KEYDOWN, SDLK_a, true));  // key repeat presses nothing more
    EXPECT_EQ(probe->leftDown, 1);
    EXPECT_TRUE(left.Pressed());
    Send(Key(SDL_KEYUP, SDLK_a));
    EXPECT_EQ(probe->stop, 1);
    EXPECT_FALSE(left.Pressed());

    Send(Key(SDL_KEYDOWN, SDLK_LEFT));
    Send(Key(SDL_KEYDOWN, SDLK_SPACE));  // jump while left is held
    Send(Key(SDL_KEYUP, SDLK_SPACE));
    Send(Key(SDL_KEYDOWN, SDLK_LCTRL));
    Send(Key(SDL_KEYUP, SDLK_LCTRL));
    Send(Key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_EQ(probe->leftDown, 2);
    EXPECT_EQ(probe->jumps, 1);
    EXPECT_EQ(probe->fires, 1);
    EXPECT_EQ(probe->stop, 2);

    // A hidden or disabled button takes no key; a key bound to nothing does nothing.
    jump.Object().SetShown(false);
    fire.SetEnabled(false);
    for (SDL_Keycode k : {SDLK_w, SDLK_f, SDLK_q}) {
        Send(Key(SDL_KEYDOWN, k));
        Send(Key(SDL_KEYUP, k));
    }
    EXPECT_EQ(probe->jumps, 1);
    EXPECT_EQ(probe->fires, 1);
}

TEST_F(FrontEndFixture, KeyReleaseReachesAButtonHiddenWhileHeld) {
    Button& left = MakeButton("Left", {0, 0}, {"Left"});
    left.onPress = {Bind("LeftButtonDown")};
    left.onRelease = {Bind("Stop")};
    left.onClick = {Bind("OnClickJump")};
    Send(Key(SDL_KEYDOWN, SDLK_LEFT));
    left.Object().SetShown(false);  // the pause panel covers the controls
    Send(Key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_EQ(probe->stop, 1) << "the hero must stop walking";
    EXPECT_EQ(probe->jumps, 0) << "no click on a hidden button";
}

TEST_F(FrontEndFixture, TwoFingersHoldLeftAndTapJump) {
    Button& left = MakeButton("Left", {0, 0});
    left.onPress = {Bind("LeftButtonDown")};
    left.onRelease = {Bind("Stop")};
    Button& jump = MakeButton("Jump", {1, 0});
    jump.onClick = {Bind("OnClickJump")};
    Relayout();
    const Vec2 l = CentreOf(left.Object()), j = CentreOf(jump.Object());

    Send(Finger(SDL_FINGERDOWN, 1, l, screen));
    Send(Finger(SDL_FINGERDOWN, 2, j, screen));
    Send(Finger(SDL_FINGERUP, 2, j, screen));
    EXPECT_EQ(probe->jumps, 1);
    EXPECT_TRUE(left.Pressed()) << "the first finger still holds left";
    EXPECT_EQ(probe->stop, 0);
    // The finger slides off the button before it lifts: released, but no click.
    Send(Finger(SDL_FINGERUP, 1, {640, 360}, screen));
    EXPECT_EQ(probe->leftDown, 1);
    EXPECT_EQ(probe->stop, 1);

    // A tap that slides off the jump button is no jump.
    Send(Finger(SDL_FINGERDOWN, 3, j, screen));
    Send(Finger(SDL_FINGERUP, 3, {640, 360}, screen));
    EXPECT_EQ(probe->jumps, 1);
}

TEST_F(FrontEndFixture, ClicksFlipSwitchesAndFocusTextInputs) {
    SceneObject& sw = Widget("Music", {0.5f, 0.5f}, {120, 60});
    Toggle& toggle = sw.Add<Toggle>();
    toggle.onValueChanged = {Bind("Switched")};
    SceneObject& field = Widget("Name", {0.5f, 1}, {400, 60});
    TextInput& input = field.Add<TextInput>();
    input.maxLength = 5;
    Button& fire = MakeButton("Fire", {1, 0}, {"F"});
    fire.onPress = {Bind("FireButtonDown")};
    Relayout();

    Send(Mouse(SDL_MOUSEBUTTONDOWN, CentreOf(sw)));
    Send(Mouse(SDL_MOUSEBUTTONUP, CentreOf(sw)));
    EXPECT_EQ(probe->switched, std::vector<bool>{false});

    Send(Mouse(SDL_MOUSEBUTTONDOWN, CentreOf(field)));
    Send(Mouse(SDL_MOUSEBUTTONUP, CentreOf(field)));
    ASSERT_TRUE(input.Focused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Fy\xff\xc3\xa9zzz");
    Send(text);
    EXPECT_EQ(input.text, "Fy\xef\xbf\xbd\xc3\xa9z");  // a bad byte shows as U+FFFD; five characters at most
    Send(Key(SDL_KEYDOWN, SDLK_f));                    // typing, not firing
    Send(Key(SDL_KEYUP, SDLK_f));
    EXPECT_EQ(probe->fires, 0);
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(input.text, "Fy\xef\xbf\xbd");

    // A click elsewhere gives the keyboard back to the buttons.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, {640, 400}));
    Send(Mouse(SDL_MOUSEBUTTONUP, {640, 400}));
    EXPECT_FALSE(input.Focused());
    Send(Key(SDL_KEYDOWN, SDLK_f));
    EXPECT_EQ(probe->fires, 1);
}

TEST_F(FrontEndFixture, PressesGoToTheTopmostWidgetAndIconsPressTheirButton) {
    Button& buy = MakeButton("Buy", {0.5f, 0.5f});
    buy.onClick = {Bind("OnClickJump")};
    SceneObject& icon = Widget("Icon", {0.5f, 0.5f}, {60, 60}, &buy.Object());
    icon.Add<Image>();
    Relayout();
    const Vec2 c = CentreOf(buy.Object());
    Send(Mouse(SDL_MOUSEBUTTONDOWN, c));
    Send(Mouse(SDL_MOUSEBUTTONUP, c));
    EXPECT_EQ(probe->jumps, 1) << "the icon on the button passes the press on";

    // A panel shown over the button keeps the press from it.
    SceneObject& panel = Widget("Panel", {0.5f, 0.5f}, {0, 0});
    panel.Add<Image>();
    panel.Get<UIRect>()->order = 5;
    Relayout();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, c));
    Send(Mouse(SDL_MOUSEBUTTONUP, c));
    EXPECT_EQ(probe->jumps, 1);
    // ... a label does not.
    panel.SetShown(false);
    Widget("Caption", {0.5f, 0.5f}, {400, 400}).Add<TextLabel>().text = "Buy";
    Relayout();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, c));
    Send(Mouse(SDL_MOUSEBUTTONUP, c));
    EXPECT_EQ(probe->jumps, 2);
    // ... nor a picture that lets touches through (a hint's arrow beside the controls).
    panel.Get<Image>()->blocksPointer = false;
    panel.SetShown(true);
    Relayout();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, c));
    Send(Mouse(SDL_MOUSEBUTTONUP, c));
    EXPECT_EQ(probe->jumps, 3);
}

// Anchored widgets keep to their corners on any screen from 4:3 to 21:9; a zero size
// stretches over the parent; a world canvas follows its object on the world view.
TEST_F(FrontEndFixture, LayoutHoldsOnEveryAspect) {
    SceneObject& pause = Widget("Pause", {1, 1}, {100, 100});
    SceneObject& bg = Widget("Background", {0.5f, 0.5f}, {0, 0});
    SceneObject& bar = Widget("Bar", {0.5f, 0}, {-40, 20}, &bg);
    struct Case {
        Vec2 screen;
        float canvasWidth;
    } cases[] = {{{960, 720}, 960}, {{1280, 720}, 1280}, {{1680, 720}, 1680}, {{2560, 1440}, 1280}};
    for (const Case& c : cases) {
        layout.Build(*scene, c.screen, nullptr);
        SCOPED_TRACE(c.screen.x);
        EXPECT_FLOAT_EQ(layout.CanvasSize().x, c.canvasWidth);
        const float s = c.screen.y / 720;
        const Rect p = layout.Find(pause)->rect;
        EXPECT_FLOAT_EQ(p.x + p.w, c.screen.x);
        EXPECT_FLOAT_EQ(p.y, 0);
        EXPECT_FLOAT_EQ(p.w, 100 * s);
        const Rect b = layout.Find(bg)->rect;
        EXPECT_FLOAT_EQ(b.w, c.screen.x);
        EXPECT_FLOAT_EQ(b.h, c.screen.y);
        const Rect r = layout.Find(bar)->rect;
        EXPECT_FLOAT_EQ(r.x, 20 * s);
        EXPECT_FLOAT_EQ(r.w, c.screen.x - 40 * s);
        EXPECT_FLOAT_EQ(r.y + r.h, c.screen.y);
    }

    SceneObject& hero = scene->CreateObject("Walker");
    hero.SetPosition({2, 1, 0});
    WorldCanvas& wc = hero.Add<WorldCanvas>();
    wc.size = {100, 20};
    wc.unitSize = 0.01f;
    SceneObject& armour = Widget("Armour", {0.5f, 0.5f}, {0, 0}, &hero);
    View view{{0, 0}, 0, 64, screen};
    layout.Build(*scene, screen, &view);
    const WidgetBox* a = layout.Find(armour);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->inWorld);
    EXPECT_FLOAT_EQ(a->rect.w, 64);  // 1 world unit
    EXPECT_FLOAT_EQ(a->rect.x + a->rect.w / 2, 640 + 2 * 64);
    EXPECT_FLOAT_EQ(a->rect.y + a->rect.h / 2, 360 - 64);
    EXPECT_TRUE(layout.Boxes().front().inWorld) << "world canvases draw under the screen's widgets";
}

TEST(PlanarPose, TurnsAboutTheVerticalAxisShowMirrored) {
    Engine engine{EngineOptions{}};
    Scene scene(engine, 0);
    SceneObject& o = scene.CreateObject("o");
    struct Case {
        Vec3 euler;
        Vec3 scale;
        bool mirrored;
        float angle;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, false, 0},     {{0, 180, 0}, {1, 1, 1}, true, 0}, {{0, 0, 30}, {2, 1, 1}, false, 30},
        {{0, 180, 30}, {1, 1, 1}, true, -30}, {{0, 0, 0}, {-1, 1, 1}, true, 0},  {{0, 0, 180}, {1, 1, 1}, false, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.y << " " << c.euler.z << " " << c.scale.x);
        o.SetLocalEulerAngles(c.euler);
        o.SetLocalScale(c.scale);
        const PlanarPose p = PlanarPoseOf(o);
        EXPECT_EQ(p.mirrored, c.mirrored);
        EXPECT_NEAR(std::remainder(p.angle - c.angle, 360.0f), 0, 1e-3);
        EXPECT_NEAR(p.scale.x, std::fabs(c.scale.x), 1e-5);
    }
}

TEST(ViewTest, MapsWorldToScreenAndBack) {
    const View v{{10, 5}, 0, 64, {1280, 720}};
    EXPECT_EQ(v.ToScreen({10, 5}), Vec2(640, 360));
    EXPECT_EQ(v.ToScreen({11, 6}), Vec2(704, 296));  // up in the world is up on the screen
    const View rolled{{0, 0}, 90, 64, {1280, 720}};
    const Vec2 back = rolled.ToWorld(rolled.ToScreen({1, 2}));
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 2, 1e-4);
}

// --- one real window ------------------------------------------------------------------

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 p = 0;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
}

TEST_F(FrontEndFixture, ScreenshotOfASmallSceneShowsTheWorldAndTheWidgets) {
    Xvfb x;
    BR_NEED_X_SERVER(!x.Display().empty());

    // The world: a camera over a ground strip and a hero, tinted red.
    SceneObject& cam = scene->CreateObject("Camera");
    cam.SetPosition({0, 2, -10});
    Camera& camera = cam.Add<Camera>();
    camera.viewWidth = 20;
    camera.background = {0.1f, 0.2f, 0.6f, 1};
    SceneObject& ground = scene->CreateObject("Ground");
    ground.SetPosition({0, -1.5f, 0});
    Sprite& gs = ground.Add<Sprite>();
    gs.image = {"ground"};
    gs.size = {20, 2};
    SceneObject& hero = scene->CreateObject("HeroSprite");
    hero.SetPosition({-5, 2, 0});
    hero.SetEulerAngles({0, 180, 0});
    Sprite& hs = hero.Add<Sprite>();
    hs.image = {"hero_stand"};
    hs.size = {3, 3};
    hs.color = {1, 0, 0, 1};
    hs.sortingOrder = 2;

    // The widgets: a button, a label and a bar.
    Button& fire = MakeButton("Fire", {1, 0});
    fire.Object().Get<Image>()->image = {"btn_fire"};
    SceneObject& title = Widget("Title", {0.5f, 1}, {800, 120});
    TextLabel& label = title.Add<TextLabel>();
    label.text = "Bot Rush";
    label.fontSize = 96;
    label.bold = true;
    label.color = {1, 1, 0, 1};
    SceneObject& barObj = Widget("Bar", {0, 1}, {300, 40});
    Slider& bar = barObj.Add<Slider>();
    bar.maxValue = 4;
    bar.value = 3;
    bar.fillColor = {0, 1, 0, 1};

    const std::string png =
        (std::filesystem::temp_directory_path() / ("botrush_shot_" + std::to_string(getpid()) + ".png")).string();
    DesktopOptions options;
    options.frames = 3;
    options.screenshot = png;
    // The window runs in a child process: the display libraries keep a few allocations
    // for the life of a process, which the leak checker of the sanitizer build would blame
    // on the test.
    const int code = brtest::RunInChild([&] {
        brtest::ShowWindowsOn(x.Display());
        return RunDesktop(engine, options);
    });
    ASSERT_NE(code, -1) << "the front end crashed";
    ASSERT_EQ(code, 0);

    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << "no PNG at " << png;
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    std::set<Uint32> colours;
    for (int py = 0; py < shot->h; py += 7)
        for (int px = 0; px < shot->w; px += 7) colours.insert(PixelAt(shot, px, py));
    EXPECT_GT(colours.size(), 50u) << "the picture is blank";
    EXPECT_EQ(PixelAt(shot, 640, 100), 0x1A3399u) << "the camera's background";
    // The hero's middle, 5 units left of the camera: red tint, no green or blue left.
    const Uint32 h = PixelAt(shot, 640 - 5 * 64, 360);
    EXPECT_GT(h >> 16, 0x40u);
    EXPECT_EQ(h & 0xFFFF, 0u);
    // The bar's fill, at the left of its top-left corner: green.
    EXPECT_EQ(PixelAt(shot, 60, 20) & 0xFF00FF, 0u);
    EXPECT_GT((PixelAt(shot, 60, 20) >> 8) & 0xFF, 0xC0u);
    // The title: yellow pixels in its box.
    int yellow = 0;
    for (int py = 0; py < 120; ++py)
        for (int px = 240; px < 1040; ++px)
            if (PixelAt(shot, px, py) == 0xFFFF00u) ++yellow;
    EXPECT_GT(yellow, 500);
    SDL_FreeSurface(shot);
    // BR_KEEP_SHOT=1 keeps the picture to look at.
    if (HasFailure() || std::getenv("BR_KEEP_SHOT"))
        std::cerr << "screenshot kept at " << png << "\n";
    else
        std::filesystem::remove(png);
}

// The window opens as the player left it last time: its size, and full screen or not. A
// file that holds nonsense is reported, the window opens at its usual size, and the file is
// written afresh at the end.
TEST_F(FrontEndFixture, TheWindowOpensAsThePlayerLeftIt) {
    Xvfb x;
    BR_NEED_X_SERVER(!x.Display().empty());
    const brtest::TempDir tmp{"window"};
    const std::string file = tmp / "window.json";
    // Runs the window for a few frames in a child process (see the screenshot test) and
    // gives back what it reported.
    auto run = [&](const std::string& before) {
        if (!before.empty()) std::ofstream(file) << before;
        const brtest::ChildRun child = brtest::RunInChildTelling([&](const brtest::Tell& tell) {
            brtest::ShowWindowsOn(x.Display());
            engine.reporter = tell;
            DesktopOptions options;
            options.frames = 3;
            options.windowFile = file;
            return RunDesktop(engine, options);
        });
        EXPECT_EQ(child.code, 0);
        return child.told;
    };
    auto remembered = [&] {
        const RememberedWindow r = LoadWindowPlace(file);
        EXPECT_EQ(r.problem, "");
        return r.place.value_or(WindowPlace{0, 0, false});
    };

    EXPECT_NE(run("{\"width\": -3, \"height\": \"tall\"}").find("does not hold a window size"), std::string::npos);
    EXPECT_EQ(remembered().width, 1280);
    EXPECT_EQ(remembered().height, 720);

    EXPECT_EQ(run("{\"width\": 900, \"height\": 500, \"fullscreen\": false}"), "");
    EXPECT_EQ(remembered().width, 900);
    EXPECT_EQ(remembered().height, 500);
    EXPECT_FALSE(remembered().fullscreen);

    // Full screen comes back full screen, and keeps the size to go back to.
    EXPECT_EQ(run("{\"width\": 800, \"height\": 450, \"fullscreen\": true}"), "");
    EXPECT_TRUE(remembered().fullscreen);
    EXPECT_EQ(remembered().width, 800);

    // A size saved for a far larger display opens inside this one (1280 x 720) and is
    // remembered so.
    EXPECT_EQ(run("{\"width\": 16384, \"height\": 16384, \"fullscreen\": false}"), "");
    EXPECT_LE(remembered().width, 1280);
    EXPECT_LE(remembered().height, 720);

    // A link to a device that never ends: the start goes on at once, says why, and leaves
    // the link as it is.
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/zero", file);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(run("").find("is not a regular file"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

// The window file is read as carefully as the save: bad files of every kind give the usual
// window, a message that says what is wrong, and are written over only when they were read
// and found to hold nonsense.
TEST(WindowMemory, BadWindowFilesGiveTheUsualWindow) {
    const brtest::TempDir tmp{"window"};
    const std::string file = tmp / "window.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem;  // a piece of the message; "" for none
        bool mayWrite;
    } cases[] = {
        {"nothing yet", [] {}, "", true},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "is not a regular file",
         false},
        {"a folder", [&] { std::filesystem::create_directory(file); }, "is not a regular file", false},
        {"a FIFO", [&] { mkfifo(file.c_str(), 0600); }, "is not a regular file", false},
        {"100 MB",
         [&] {
             std::ofstream(file) << "{";
             std::filesystem::resize_file(file, 100 * 1024 * 1024);  // sparse: costs no disk
         },
         "is larger than 4 KB", true},
        {"not JSON", [&] { std::ofstream(file) << "width=900"; }, "does not hold a window size", true},
        {"empty", [&] { std::ofstream{file}; }, "does not hold a window size", true},
        {"a list", [&] { std::ofstream(file) << "[900, 500, false]"; }, "does not hold a window size", true},
        {"a size as text", [&] { std::ofstream(file) << R"({"width": "900", "height": 500, "fullscreen": false})"; },
         "does not hold a window size", true},
        {"a fraction", [&] { std::ofstream(file) << R"({"width": 900.5, "height": 500, "fullscreen": false})"; },
         "does not hold a window size", true},
        {"full screen as a number", [&] { std::ofstream(file) << R"({"width": 900, "height": 500, "fullscreen": 1})"; },
         "does not hold a window size", true},
        {"no full screen", [&] { std::ofstream(file) << R"({"width": 900, "height": 500})"; },
         "does not hold a window size", true},
        {"too large a side",
         [&] { std::ofstream(file) << R"({"width": 99999999999, "height": 500, "fullscreen": false})"; },
         "does not hold a window size", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file);
        c.make();
        const RememberedWindow r = LoadWindowPlace(file);
        EXPECT_FALSE(r.place.has_value());
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(r.problem, "");
        } else {
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        }
        EXPECT_EQ(r.mayWrite, c.mayWrite);
    }

    // A remembered size is cut to the display, never below the smallest window.
    struct Fit {
        WindowPlace in;
        int displayW, displayH;
        int w, h;
    } fits[] = {
        {{16384, 16384, false}, 1920, 1040, 1920, 1040},
        {{900, 500, true}, 1920, 1040, 900, 500},
        {{1280, 720, false}, 1024, 600, 1024, 600},
        {{1280, 720, false}, 0, 0, 1280, 720},  // the display did not say
    };
    for (const Fit& f : fits) {
        const WindowPlace p = FitToDisplay(f.in, f.displayW, f.displayH);
        EXPECT_EQ(p.width, f.w);
        EXPECT_EQ(p.height, f.h);
        EXPECT_EQ(p.fullscreen, f.in.fullscreen);
    }
}

// The level as the scene files build it, played through the router in the input step of
// each frame: a game controller walks, jumps and pauses the hero, and the game pauses by
// itself when the window loses the player.
struct LevelInput : ::testing::Test, FrameHooks {
    Engine engine{[] {
        EngineOptions o;
        o.assetsDir = std::string(BR_SOURCE_DIR) + "/assets";
        return o;
    }()};
    InputRouter router;
    CanvasLayout layout;
    std::vector<SDL_Event> queued;
    SceneObject* hero = nullptr;
    bool active = true;

    void SetUp() override {
        engine.SetScene(LoadSceneFiles(engine, engine.Options().assetsDir, 1));
        engine.CurrentScene().Find("Spawners")->SetShown(false);
        engine.SetHooks(this);
        router.onWindowActive = [this](bool a) { active = a; };
        hero = engine.CurrentScene().FindWithTag("Player");
        Frames(20);
    }
    void TearDown() override { engine.SetHooks(nullptr); }
    void Input(Engine& e) override {
        layout.Build(e.CurrentScene(), {1280, 720}, nullptr);
        for (const SDL_Event& ev : queued) router.Handle(ev, e.CurrentScene(), layout);
        queued.clear();
    }
    void Frames(int n) { brtest::RunFrames(engine, n); }
    void Stick(Sint16 x) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 7;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = x;
        queued.push_back(e);
    }
    void Pad(Uint8 button) {
        SDL_Event e{};
        e.cbutton.which = 7;
        e.cbutton.button = button;
        e.type = SDL_CONTROLLERBUTTONDOWN;
        queued.push_back(e);
        e.type = SDL_CONTROLLERBUTTONUP;
        queued.push_back(e);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        queued.push_back(e);
    }
    bool Paused() { return engine.GetClock().TimeScale() == 0 && engine.CurrentScene().Find("ResumeButton")->Shown(); }
    // A finger event over a widget of the level's HUD.
    void Finger(Uint32 type, SDL_FingerID id, const char* widget) {
        layout.Build(engine.CurrentScene(), {1280, 720}, nullptr);
        const WidgetBox* box = layout.Find(*engine.CurrentScene().Find(widget));
        ASSERT_NE(box, nullptr) << widget;
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = (box->rect.x + box->rect.w / 2) / 1279;
        e.tfinger.y = (box->rect.y + box->rect.h / 2) / 719;
        queued.push_back(e);
    }
};

// A thumb rocks from one direction button to the other without lifting: the hero turns and
// runs the new way, and stops when the thumb lifts, wherever it is then.
TEST_F(LevelInput, AFingerSlidingOntoTheOtherMoveButtonRunsTheHeroTheNewWay) {
    const float x0 = hero->Position().x;
    Finger(SDL_FINGERDOWN, 1, "rightbtn");
    Frames(30);
    const float x1 = hero->Position().x;
    EXPECT_GT(x1, x0 + 1);
    Finger(SDL_FINGERMOTION, 1, "leftbtn");
    Frames(30);
    const float x2 = hero->Position().x;
    EXPECT_LT(x2, x1 - 1);
    // Sliding on to the jump button, which takes no slide, keeps the run going left.
    Finger(SDL_FINGERMOTION, 1, "jumpbtn");
    Frames(10);
    const float x3 = hero->Position().x;
    EXPECT_LT(x3, x2);
    Finger(SDL_FINGERUP, 1, "jumpbtn");
    Frames(2);
    const float x4 = hero->Position().x;
    Frames(10);
    EXPECT_EQ(hero->Position().x, x4);
    EXPECT_LE(hero->Position().y, 1.2f) << "the slide onto jump did not jump";
}

TEST_F(LevelInput, AControllerWalksJumpsAndPausesTheHero) {
    const float x0 = hero->Position().x;
    Stick(12000);  // not yet half way
    Frames(10);
    EXPECT_EQ(hero->Position().x, x0);
    Stick(30000);
    Frames(30);
    EXPECT_GT(hero->Position().x, x0 + 2);
    Stick(4000);  // let go
    Frames(2);
    const float x1 = hero->Position().x;
    Frames(10);
    EXPECT_EQ(hero->Position().x, x1);

    Pad(SDL_CONTROLLER_BUTTON_A);
    Frames(10);
    EXPECT_GT(hero->Position().y, 1.2f);

    Pad(SDL_CONTROLLER_BUTTON_START);
    Frames(1);
    EXPECT_TRUE(Paused());
    Pad(SDL_CONTROLLER_BUTTON_START);
    Frames(1);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(engine.GetClock().TimeScale(), 1);
}

TEST_F(LevelInput, TheGamePausesWhenTheWindowLosesThePlayer) {
    Stick(-30000);  // walking left
    Frames(10);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(active);  // the sound stops with it
    // Minimised as well, and back: still paused until the player resumes.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Frames(1);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(5);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(active);
    Pad(SDL_CONTROLLER_BUTTON_START);
    Frames(1);
    EXPECT_FALSE(Paused());
    // The stick was let go with the window: the hero does not walk on by himself.
    const float x = hero->Position().x;
    Frames(20);
    EXPECT_EQ(hero->Position().x, x);
}

}  // namespace
}  // namespace br

namespace br {
namespace {

// Runs the desktop front end for a few frames in a child process under its own X server;
// returns the child's exit code, or -1 when there is no X server to be had (the caller skips).
int RunWindowed(Engine& engine, DesktopOptions options, const std::function<int(int)>& exitCode = {}) {
    Xvfb x;
    if (x.Display().empty()) return -1;
    const int code = brtest::RunInChild([&] {
        brtest::ShowWindowsOn(x.Display());
        const int ran = RunDesktop(engine, options);
        return exitCode ? exitCode(ran) : ran;
    });
    return code == -1 ? 100 : code;
}

// A fitted label keeps whatever it is given inside its box, on one line: a long name, right
// to left text, emoji, line breaks and bytes that are no text at all.
TEST_F(FrontEndFixture, AFittedLabelKeepsAnyTextInsideItsBox) {
    const std::string texts[] = {
        "Maximilian-Alexander von Habsburg-Lothringen the Third",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
        "\xF0\x9F\x98\x80\xF0\x9F\x9A\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 ok",
        std::string("A\xFFnn\n\n\nB\xC3\0x", 11),
        std::string(3000, 'W'),
    };
    const float boxW = 220, boxH = 40;
    int row = 0;
    for (const std::string& t : texts) {
        SceneObject& o = Widget(("Name" + std::to_string(row)).c_str(), {0, 1}, {boxW, boxH});
        o.Get<UIRect>()->offset = {100, -60.0f - 90.0f * static_cast<float>(row)};
        TextLabel& l = o.Add<TextLabel>();
        l.text = t;
        l.fontSize = 30;
        l.bold = true;
        l.fit = true;
        l.align = static_cast<int>(TextAlign::Left);
        l.color = {0, 1, 0, 1};
        ++row;
    }
    const std::string png =
        (std::filesystem::temp_directory_path() / ("botrush_fit_" + std::to_string(getpid()) + ".png")).string();
    DesktopOptions options;
    options.frames = 2;
    options.screenshot = png;
    const int code = RunWindowed(engine, options);
    BR_NEED_X_SERVER(code != -1);
    ASSERT_EQ(code, 0);

    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr);
    auto green = [&](int x, int y) {
        const Uint32 p = PixelAt(shot, x, y);
        return ((p >> 8) & 0xFF) > 0x60 && (p >> 16) < 0x40 && (p & 0xFF) < 0x40;
    };
    std::vector<int> inside(row, 0);
    int outside = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            if (!green(x, y)) continue;
            const int r = (y - 40) / 90;  // the row whose band the pixel is in (tops at 60 + 90 r)
            const bool inBox = r >= 0 && r < row && x >= 100 - 2 && x < 100 + boxW + 2 && y >= 60 + 90 * r - 2 &&
                               y < 60 + 90 * r + boxH + 2;
            if (inBox)
                ++inside[r];
            else
                ++outside;
        }
    SDL_FreeSurface(shot);
    for (int r = 0; r < row; ++r) EXPECT_GT(inside[r], 50) << "row " << r << " shows nothing";
    EXPECT_EQ(outside, 0) << "text drawn outside its box";
    if (HasFailure() || std::getenv("BR_KEEP_SHOT"))
        std::cerr << "screenshot kept at " << png << "\n";
    else
        std::filesystem::remove(png);
}

// Writes the store and loses the window's focus in the same frame, a moment after the last
// write: the values reach the disk there and then, without waiting for the next due write.
class FocusLoss : public FrameHooks {
public:
    explicit FocusLoss(std::string dataDir) : dataDir_(std::move(dataDir)) {}
    void Input(Engine& engine) override {
        const int64_t frame = engine.FrameNumber();
        if (frame == 1) engine.Stored().SetInt("BUTTONS", 1);  // written at the end of this frame
        if (frame == 2) {
            engine.Stored().SetInt("BUTTONS", 2);  // too soon for the next write of its own
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        }
        if (frame == 3) onDisk = Store(dataDir_).GetInt("BUTTONS");
    }
    int onDisk = -1;

private:
    std::string dataDir_;
};

TEST(FocusLossTest, WhatChangedIsWrittenWhenTheWindowLosesFocus) {
    const brtest::TempDir tmp{"focus"};
    const std::string dir = tmp.path.string();
    EngineOptions o;
    o.dataDir = dir;
    Engine engine(o);
    engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
    engine.LoadSceneNow(0);
    FocusLoss hooks(dir);
    DesktopOptions options;
    options.frames = 4;
    options.scriptedInput = &hooks;
    const int code = RunWindowed(engine, options, [&](int exit) { return exit == 0 ? hooks.onDisk : 99; });
    BR_NEED_X_SERVER(code != -1);
    EXPECT_EQ(code, 2);
}

// A copy of the game that saves nothing says so in its window's title, where the player
// sees it: another copy keeps the progress, or the save could not be read.
class TitleProbe : public FrameHooks {
public:
    void Input(Engine&) override {
        for (Uint32 id = 1; id < 16 && title.empty(); ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) title = SDL_GetWindowTitle(w);
    }
    std::string title;
};

TEST(SavesNothingTest, TheWindowTitleSaysWhyNothingIsSaved) {
    const struct {
        const char* what;
        bool otherCopy, saveIsAFolder;
        const char* title;
    } cases[] = {
        {"another copy keeps the progress", true, false,
         "Bot Rush (progress is kept by the other copy: nothing is saved here)"},
        {"the save is a folder", false, true, "Bot Rush (the saved progress cannot be read: nothing is saved)"},
        {"all is well", false, false, "Bot Rush"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const brtest::TempDir tmp{"title"};
        const std::string dir = tmp.path.string();
        std::optional<Store> first;  // the copy that started first, on the same folder
        if (c.otherCopy) first.emplace(dir);
        if (c.saveIsAFolder) std::filesystem::create_directory(dir + "/store.json");
        EngineOptions o;
        o.dataDir = dir;
        Engine engine(o);
        engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
        engine.LoadSceneNow(0);
        TitleProbe probe;
        DesktopOptions options;
        options.title = "Bot Rush";
        options.frames = 2;
        options.scriptedInput = &probe;
        const std::string want = c.title;
        const int code =
            RunWindowed(engine, options, [&](int exit) { return exit == 0 ? probe.title == want ? 0 : 3 : 99; });
        first.reset();
        if (code == -1) GTEST_SKIP() << "no X server: Xvfb could not be started here";
        EXPECT_EQ(code, 0);
    }
}

}  // namespace
}  // namespace br

namespace br {
namespace {

// Runs body in a child process (see the screenshot test) with SDL's dummy video and audio,
// which need no X server; gives back what body returned, or "crashed".
std::string InChildWithDummyDisplay(const std::function<std::string()>& body) {
    const brtest::ChildRun child = brtest::RunInChildTelling([&](const brtest::Tell& tell) {
        brtest::ShowWindowsOn("");
        std::string said;
        try {
            said = body();
        } catch (const std::exception& e) {
            said = std::string("failed: ") + e.what();
        }
        tell(said);
        return 0;
    });
    return child.code == 0 ? child.told : "crashed";
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.key.keysym.sym = key;
    e.type = SDL_KEYDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

// A click at the middle of a widget of the current scene, as the mouse makes it.
void PushClick(Engine& engine, const char* object) {
    const Scene& scene = engine.CurrentScene();
    const Vec2 screen{1280, 720};
    const auto view = View::OfScene(scene, screen);
    CanvasLayout layout;
    layout.Build(scene, screen, view ? &*view : nullptr);
    const SceneObject* o = scene.Find(object);
    const WidgetBox* box = o ? layout.Find(*o) : nullptr;
    if (!box) return;
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(box->rect.x + box->rect.w / 2);
    e.button.y = static_cast<Sint32>(box->rect.y + box->rect.h / 2);
    e.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}

std::string LabelText(const Scene& scene, const char* object) {
    const SceneObject* o = scene.Find(object);
    const TextLabel* l = o ? o->Get<TextLabel>() : nullptr;
    return l ? l->text : "(no label " + std::string(object) + ")";
}

// An engine over the shipped scenes with a save of its own in dataDir, started in firstScene
// as the program starts it.
struct ShippedGame {
    Engine engine;
    explicit ShippedGame(const std::string& dataDir, int firstScene)
        : engine([&] {
              EngineOptions o;
              o.assetsDir = std::string(BR_SOURCE_DIR) + "/assets";
              o.dataDir = dataDir;
              o.headless = false;
              return o;
          }()) {
        InstallSceneFiles(engine, engine.Options().assetsDir);
        game::ProgramFacts().start(engine, firstScene);
        engine.LoadSceneNow(firstScene);
    }
};

// Plays the shipped game in the window, from the title to the main menu, into the level,
// pauses there and goes back to the main menu; notes what each scene showed the first time
// it was drawn. Each press comes in the first frames of its scene.
class FirstPictures : public FrameHooks {
public:
    void SceneChanged(Engine& engine) override {
        framesInScene_ = -1;
        drawn_ = false;
        if (engine.CurrentScene().Number() == 2) ++menus_;
        if (const SceneObject* cam = engine.CurrentScene().Find("FollowCamera")) placedCameraX_ = cam->Position().x;
    }
    void Input(Engine& engine) override {
        ++framesInScene_;
        const int scene = engine.CurrentScene().Number();
        if (scene == 0 && framesInScene_ == 0) PushKey(SDLK_RETURN);                 // play
        if (scene == 2 && menus_ == 1 && framesInScene_ == 0) PushKey(SDLK_RETURN);  // start a run
        if (scene == 1 && framesInScene_ == 0) PushKey(SDLK_ESCAPE);                 // pause
        if (scene == 1 && framesInScene_ == 1) PushClick(engine, "mainmenuButton");
        if (scene == 2 && menus_ == 2 && framesInScene_ == 1) engine.App().Quit();
    }
    void Draw(Engine& engine) override {
        if (drawn_) return;
        drawn_ = true;
        const Scene& s = engine.CurrentScene();
        nlohmann::json picture{{"scene", s.Number()}, {"frame", framesInScene_}};
        if (s.Number() == 2) {
            picture["bank"] = LabelText(s, "BankValue");
            picture["name"] = LabelText(s, "Nickname");
            picture["buyShown"] = s.Find("BuyButton0")->Shown();
        }
        if (s.Number() == 1) {
            picture["bank"] = LabelText(s, "BankText");
            picture["cameraMoved"] = s.Find("FollowCamera")->Position().x - placedCameraX_;
        }
        pictures.push_back(picture);
    }
    nlohmann::json pictures = nlohmann::json::array();

private:
    int framesInScene_ = -1;  // of the current scene, counted at each input
    bool drawn_ = true;
    int menus_ = 0;
    float placedCameraX_ = 0;
};

// The first picture of every scene shows what its first frame ticks set, not what its file
// says: the bank, the name and the owned weapons in the main menu (entered from the title and
// from the pause panel), the bank and a camera on its way in the level.
TEST(FirstDrawnFrame, ShowsTheSceneAsItsFirstFrameTicksLeftIt) {
    const brtest::TempDir tmp{"first"};
    const std::string dir = tmp.path.string();
    {
        Store save(dir);
        save.SetInt("Total Score", 7777);
        save.SetString("NICKNAME", "Ada");
        save.SetInt("isShipGunSold", 1);
        save.SetInt("BUTTONS", 1);
        ASSERT_TRUE(save.Save());
    }
    const std::string said = InChildWithDummyDisplay([&] {
        ShippedGame game(dir, 0);
        FirstPictures pictures;
        DesktopOptions options;
        options.frames = 60;
        options.scriptedInput = &pictures;
        options.fixedFrameTime = 1.0f / 60;
        if (RunDesktop(game.engine, options) != 0) return std::string("the window did not run");
        return pictures.pictures.dump();
    });
    const nlohmann::json got = nlohmann::json::parse(said, nullptr, false);
    ASSERT_TRUE(got.is_array()) << said;
    ASSERT_EQ(got.size(), 3u) << said;
    for (int i : {0, 2}) {
        SCOPED_TRACE(got[i].dump());
        EXPECT_EQ(got[i]["scene"], 2);
        EXPECT_EQ(got[i]["frame"], 0) << "a scene is drawn in its first frame";
        EXPECT_EQ(got[i]["bank"], "7777");
        EXPECT_EQ(got[i]["name"], "Ada");
        EXPECT_EQ(got[i]["buyShown"], false) << "the first weapon is owned";
    }
    SCOPED_TRACE(got[1].dump());
    EXPECT_EQ(got[1]["scene"], 1);
    EXPECT_EQ(got[1]["frame"], 0);
    EXPECT_EQ(got[1]["bank"], "7777");
    EXPECT_GT(got[1]["cameraMoved"].get<double>(), 0.1) << "the camera as activation placed it";
}

// A window hidden without losing the focus first (the web page behind another tab or a
// locked screen comes as one) pauses the level, and the time away is no game time: the
// frame that hears of it comes after a long stall, and plays no more than a frame's worth.
class HiddenAfterAStall : public FrameHooks {
public:
    void Draw(Engine& engine) override {
        const double now = engine.GetClock().GameTime();
        if (stalled_ && !result.contains("step")) {
            result["step"] = now - before_;
            result["scale"] = engine.GetClock().TimeScale();
            result["resumeShown"] = engine.CurrentScene().Find("ResumeButton")->Shown();
        }
        if (engine.FrameNumber() != 10 || stalled_) return;
        result["scaleBefore"] = engine.GetClock().TimeScale();
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_HIDDEN;
        SDL_PushEvent(&e);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // no frames while hidden
        stalled_ = true;
        before_ = now;
    }
    nlohmann::json result = nlohmann::json::object();

private:
    bool stalled_ = false;
    double before_ = 0;
};

TEST(HiddenWindow, PausesTheLevelAndTheTimeAwayIsNoGameTime) {
    const brtest::TempDir tmp{"hidden"};
    const std::string dir = tmp.path.string();
    const std::string said = InChildWithDummyDisplay([&] {
        ShippedGame game(dir, 1);
        HiddenAfterAStall hooks;
        DesktopOptions options;
        options.frames = 14;
        options.scriptedInput = &hooks;
        if (RunDesktop(game.engine, options) != 0) return std::string("the window did not run");
        return hooks.result.dump();
    });
    const nlohmann::json got = nlohmann::json::parse(said, nullptr, false);
    ASSERT_TRUE(got.is_object() && got.contains("step")) << said;
    EXPECT_EQ(got["scaleBefore"], 1) << "the level did not play before it was hidden";
    EXPECT_LE(got["step"].get<double>(), 1.0 / 60 + 1e-6) << "the stall played on";
    EXPECT_EQ(got["scale"], 0);
    EXPECT_EQ(got["resumeShown"], true);
}

}  // namespace
}  // namespace br
