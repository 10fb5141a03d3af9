// The layout that headless input presses through is kept between widget changes: whatever
// changes what is on the screen, the kept layout is the one a fresh build gives, so a press
// never lands where a widget used to be.
#include "platform/desktop/screen_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/view.h"
#include "platform/media/ui.h"
#include "platform/program/runner.h"
#include "tests/menus/shipped_scenes_fixture.h"
#include "tests/support/frames.h"

namespace {

using br::CanvasLayout;
using br::SceneObject;

// The layout as it is built from nothing, with the view as drawn.
CanvasLayout Fresh(br::Engine& engine, br::Vec2 screen) {
    br::View view{{0, 0}, 0, screen.x / 20, screen};
    if (auto v = br::View::OfScene(engine.CurrentScene(), screen)) view = *v;
    CanvasLayout fresh;
    fresh.Build(engine.CurrentScene(), screen, &view);
    return fresh;
}

// Same boxes, in the same order, in the same places.
void ExpectSame(const CanvasLayout& kept, const CanvasLayout& fresh) {
    ASSERT_EQ(kept.Boxes().size(), fresh.Boxes().size());
    for (size_t i = 0; i < kept.Boxes().size(); ++i) {
        const br::WidgetBox &a = kept.Boxes()[i], &b = fresh.Boxes()[i];
        SCOPED_TRACE(b.object->Path());
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.inWorld, b.inWorld);
        EXPECT_EQ(a.pixelsPerUnit, b.pixelsPerUnit);
        EXPECT_EQ(a.rect.x, b.rect.x);
        EXPECT_EQ(a.rect.y, b.rect.y);
        EXPECT_EQ(a.rect.w, b.rect.w);
        EXPECT_EQ(a.rect.h, b.rect.h);
        EXPECT_EQ(a.touch.x, b.touch.x);
        EXPECT_EQ(a.touch.y, b.touch.y);
        EXPECT_EQ(a.touch.w, b.touch.w);
        EXPECT_EQ(a.touch.h, b.touch.h);
    }
}

struct KeptLayout : ShippedScenes {
    br::ScreenInput screen;
    SceneObject& Named(const char* name) {
        SceneObject* o = engine.CurrentScene().Find(name);
        if (!o) throw std::runtime_error(std::string("no ") + name);
        return *o;
    }
};

TEST_F(KeptLayout, FollowsEveryKindOfWidgetChangeInTheMainMenu) {
    engine.LoadSceneNow(2);
    brtest::RunFrames(engine, 10);
    const struct {
        const char* change;
        std::function<void(KeptLayout&)> make;
    } cases[] = {
        {"a covering screen hidden", [](KeptLayout& t) { t.Named("LoadingScreen").SetShown(false); }},
        {"a parent hidden", [](KeptLayout& t) { t.Named("PlayerAnim").SetShown(false); }},
        {"a parent shown again", [](KeptLayout& t) { t.Named("PlayerAnim").SetShown(true); }},
        {"a widget scaled",
         [](KeptLayout& t) {
             t.Named("StartButton").SetLocalScale({0.5f, 2, 1});
         }},
        {"a widget turned",
         [](KeptLayout& t) {
             t.Named("ExitButton").SetLocalEulerAngles({0, 0, 30});
         }},
        {"a copy spawned",
         [](KeptLayout& t) {
             t.engine.CurrentScene().Spawn(t.Named("ExitButton"), {0, 0, 0}, br::Quat::Identity());
         }},
        {"a widget destroyed", [](KeptLayout& t) { t.engine.CurrentScene().Destroy(t.Named("SettingsButton")); }},
        {"a button added to a picture", [](KeptLayout& t) { t.Named("BankIcon").Add<br::Button>(); }},
        {"boxes moved by an input file",
         [](KeptLayout& t) {
             const auto events = br::ParseInput(R"([{"frame": 0, "set": "UIRect.offset", "value": [40, -25]}])", "t");
             br::InputPlayer(events).Run(t.engine, events[0]);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        screen.Layout(engine);  // kept from before the change
        c.make(*this);
        ExpectSame(screen.Layout(engine), Fresh(engine, screen.Screen()));
        engine.RunFrame(1.0f / 60);
        ExpectSame(screen.Layout(engine), Fresh(engine, screen.Screen()));
    }
}

// The automatic player plays from the title through runs, deaths and the menu, pressing
// through the kept layout; before each of its frames the kept layout is a fresh one, the
// armour bar over the moving hero and the moving camera included.
struct Autoplay : br::FrameHooks {
    std::unique_ptr<br::AutoPlayer> player = game::MakeAutoPlayer(3);
    br::ScreenInput screen;
    std::function<void(br::Engine&)> before;
    void Input(br::Engine& e) override {
        before(e);
        screen.BeginFrame();
        player->Input(e, screen);
    }
    void SceneChanged(br::Engine& e) override {
        screen.Reset();
        player->SceneChanged(e);
        runs += e.CurrentScene().Number() == 1;
    }
    int runs = 0;
};

TEST_F(KeptLayout, IsAFreshOneBeforeEveryFrameOfAutomaticPlay) {
    Autoplay play;
    int checked = 0, withArmourBar = 0;
    play.before = [&](br::Engine& e) {
        if (e.CurrentScene().Number() == 1)
            if (SceneObject* bar = e.CurrentScene().Find("HealthCanvas"); bar && !bar->ShownSelf())
                bar->SetShown(true);  // as an armour coin shows it
        const CanvasLayout& kept = play.screen.Layout(e);
        ExpectSame(kept, Fresh(e, play.screen.Screen()));
        ++checked;
        for (const br::WidgetBox& b : kept.Boxes()) withArmourBar += b.inWorld;
    };
    engine.SetHooks(&play);
    engine.LoadSceneNow(0);
    for (int i = 0; i < 9000 && !HasFailure(); ++i) engine.RunFrame(1.0f / 60);
    engine.SetHooks(nullptr);
    EXPECT_GT(checked, 8000);
    EXPECT_GT(withArmourBar, 1000);
    EXPECT_GE(play.runs, 3) << "runs begun, from the menu or by a restart";
}

}  // namespace
