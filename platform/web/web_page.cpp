#include "platform/web/web_page.h"

#include <SDL2/SDL_events.h>
#include <emscripten.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/ad_screen.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/view.h"
#include "platform/desktop/window.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/hint_memory.h"
#include "platform/services/store.h"

namespace br {
namespace {

struct WebPage {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopLoop> loop;
    std::string videoPlacement;  // the one whose readiness br_web_query tells
};
WebPage* page = nullptr;  // lives as long as the page

void SyncStorage() {
    EM_ASM({
        if (Module.botrushSyncStorage) Module.botrushSyncStorage();
    });
}

// The run is over: what is stored is saved, and the page shows why it stopped.
void EndRun(bool failed) {
    emscripten_cancel_main_loop();
    page->loop.reset();
    page->engine->Stored().SaveIfChanged();
    SyncStorage();
    EM_ASM(
        {
            if (Module.botrushEnded) Module.botrushEnded($0 != 0);
        },
        failed ? 1 : 0);
}

void Frame(void*) {
    if (!page || !page->loop) return;
    try {
        if (page->loop->RunFrame()) return;
        EndRun(false);
    } catch (const std::exception& e) {
        page->engine->Report(e.what());
        EndRun(true);
    }
}

}  // namespace

int RunWebPage(std::unique_ptr<Engine> engine, const DesktopOptions& options, const std::string& videoPlacement) {
    page = new WebPage{std::move(engine), nullptr, videoPlacement};
    Engine& e = *page->engine;
    e.Stored().saved = SyncStorage;
    e.Hints().saved = SyncStorage;
    // The page learnt before the start whether another tab keeps the progress.
    // The formatter would take JavaScript's === for C++ and split it.
    // clang-format off
    const bool otherTabKeeps = EM_ASM_INT({ return Module.botrushKeepsProgress === false ? 1 : 0; }) != 0;
    // clang-format on
    if (otherTabKeeps)
        e.Stored().LeaveToOtherCopy(
            "another tab of this page keeps the progress; this tab plays on with the values "
            "it read and saves nothing");
    page->loop = DesktopLoop::Start(e, options);
    if (!page->loop) return 1;
    // A new tab, which gets no hold on this page.
    e.App().SetOpener(
        [](const std::string& url) { EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str()); });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}

}  // namespace br

extern "C" {

// The page is being hidden (another tab, another app, a locked screen, or closing): whatever
// was stored and not yet saved is saved now, and everything goes to the browser's storage.
// The game pauses by itself: SDL tells the window hidden, as a desktop's window is told.
EMSCRIPTEN_KEEPALIVE void br_web_page_hidden() {
    if (!br::page) return;
    br::page->engine->Stored().SaveIfChanged();
    br::SyncStorage();
}

// The phone was turned upright (true) or back sideways (false). Upright the page covers the
// game with its "turn your phone" screen, so the game hears what it hears when the window
// loses the player: held keys let go, a level pauses, the sound stops. Turned back, the
// sound returns and the game shows as it was left (a paused level waits for the player).
EMSCRIPTEN_KEEPALIVE void br_web_set_upright(int upright) {
    if (!br::page || !br::page->loop) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = upright ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
}

// For the page's own checks: the current scene's number, the stored values, whether the
// rewarded video is ready and whether a video is up (and where its close button is), and of the named object (a name or
// a path as in scene files) whether it is shown, its world position, a switch's state and, for a widget, the centre of
// its box. Places are on the 1280 x 720 logical screen. JSON; "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* br_web_query(const char* name) {
    static std::string answer;
    nlohmann::json out = nlohmann::json::object();
    if (br::page && br::page->engine->HasScene()) {
        br::Engine& engine = *br::page->engine;
        br::Scene& scene = engine.CurrentScene();
        const br::Vec2 screen{br::Window::kLogicalWidth, br::Window::kLogicalHeight};
        out["scene"] = scene.Number();
        nlohmann::json stored = nlohmann::json::object();
        // The whole numbers; the checks need no text.
        for (const auto& [key, value] : engine.Stored().All())
            if (const int* i = std::get_if<int>(&value)) stored[key] = *i;
        out["stored"] = std::move(stored);
        out["videoReady"] = engine.Ads().IsReady(br::page->videoPlacement);
        out["video"] = engine.Ads().VideoUp();
        if (engine.Ads().VideoUp()) {
            const br::Rect close = br::AdCloseTouchArea(screen);
            out["videoClose"] = {close.x + close.w / 2, close.y + close.h / 2};
        }
        if (br::SceneObject* o = br::FindObjectByPath(scene, name ? name : "")) {
            out["shown"] = o->Shown();
            out["position"] = {o->Position().x, o->Position().y};
            if (const br::Toggle* t = o->Get<br::Toggle>()) out["on"] = t->IsOn();
            br::CanvasLayout layout;
            const auto view = br::View::OfScene(scene, screen);
            layout.Build(scene, screen, view ? &*view : nullptr);
            if (const br::WidgetBox* box = layout.Find(*o))
                out["screen"] = {box->rect.x + box->rect.w / 2, box->rect.y + box->rect.h / 2};
        }
    }
    // Keys are the player's bytes, not always UTF-8.
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

// For the page's own checks: every place a finger can press now, and the smallest text on
// the screen. "areas": [{"name": path, "rect": [x, y, w, h], "reached": share}], where the
// rectangle is where the widget takes touches and the share is how much of it a touch there
// really reaches (the rest is covered by another widget); "text": {"name", "size"}, the
// smallest text drawn, in logical pixels (a fitted label at its smallest). While a video
// is up only its close button takes touches. Places are on the 1280 x 720 logical screen.
EMSCRIPTEN_KEEPALIVE const char* br_web_touch_areas() {
    static std::string answer;
    nlohmann::json areas = nlohmann::json::array();
    nlohmann::json smallest = nlohmann::json::object();
    float smallestSize = 1e9f;
    auto note = [&](const std::string& name, float size) {
        if (size < smallestSize) smallestSize = size, smallest = {{"name", name}, {"size", size}};
    };
    if (br::page && br::page->engine->HasScene()) {
        br::Engine& engine = *br::page->engine;
        br::Scene& scene = engine.CurrentScene();
        const br::Vec2 screen{br::Window::kLogicalWidth, br::Window::kLogicalHeight};
        br::CanvasLayout layout;
        const auto view = br::View::OfScene(scene, screen);
        layout.Build(scene, screen, view ? &*view : nullptr);
        if (engine.Ads().VideoUp()) {
            const br::Rect r = br::AdCloseTouchArea(screen);
            areas.push_back({{"name", "video close"}, {"rect", {r.x, r.y, r.w, r.h}}, {"reached", 1}});
            note("video small print", br::kAdSmallestText);
        } else {
            if (engine.Ads().BannerShown()) note("banner small print", br::kAdSmallestText);
            for (const br::WidgetBox& box : layout.Boxes()) {
                br::SceneObject& o = *box.object;
                if (const auto* t = o.Get<br::TextLabel>(); t && !t->text.empty())
                    note(o.Path(), t->fontSize * box.pixelsPerUnit * (t->fit ? br::TextLabel::kFitMinScale : 1.0f));
                if (const auto* t = o.Get<br::RichTextLabel>(); t && !t->text.empty())
                    note(o.Path(), t->fontSize * box.pixelsPerUnit);
                if (const auto* t = o.Get<br::TextInput>()) note(o.Path(), t->fontSize * box.pixelsPerUnit);
                const br::Button* b = o.Get<br::Button>();
                if (!(b && b->Accepts()) && !o.Get<br::Toggle>() && !o.Get<br::TextInput>()) continue;
                // A grid of touches over the area: which of them reach this widget.
                const br::Rect& r = box.touch;
                constexpr int kSteps = 8;
                int reached = 0;
                for (int i = 0; i < kSteps; ++i)
                    for (int j = 0; j < kSteps; ++j) {
                        const br::Vec2 at{r.x + r.w * (i + 0.5f) / kSteps, r.y + r.h * (j + 0.5f) / kSteps};
                        if (layout.HitTest(at).object == &o) ++reached;
                    }
                areas.push_back({{"name", o.Path()},
                                 {"rect", {r.x, r.y, r.w, r.h}},
                                 {"reached", static_cast<float>(reached) / (kSteps * kSteps)}});
            }
        }
    }
    nlohmann::json out{{"areas", std::move(areas)}, {"text", std::move(smallest)}};
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

}  // extern "C"
