#include "platform/web/web_page.h"

#include <emscripten.h>

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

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
    EM_ASM({
        if (Module.botrushEnded) Module.botrushEnded($0 != 0);
    }, failed ? 1 : 0);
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

int RunWebPage(std::unique_ptr<Engine> engine, const DesktopOptions& options) {
    page = new WebPage{std::move(engine), nullptr};
    Engine& e = *page->engine;
    e.Stored().saved = SyncStorage;
    e.Hints().saved = SyncStorage;
    page->loop = DesktopLoop::Start(e, options);
    if (!page->loop) return 1;
    // A new tab, which gets no hold on this page.
    e.App().SetOpener([](const std::string& url) {
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}

}  // namespace br

extern "C" {

// The page is being hidden (another tab, another app, or closing): whatever was stored
// and not yet saved is saved now, and everything goes to the browser's storage.
EMSCRIPTEN_KEEPALIVE void br_web_page_hidden() {
    if (!br::page) return;
    br::page->engine->Stored().SaveIfChanged();
    br::SyncStorage();
}

// For the page's own checks: the current scene's number, the stored values, whether the
// rewarded video is ready and whether a video is up (and where its close button is), and of the named object (a name or a path as
// in scene files) whether it is shown, its world position, a switch's state and, for a
// widget, the centre of its box. Places are on the 1280 x 720 logical screen. JSON; "{}"
// before the game runs.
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
        out["videoReady"] = engine.Ads().IsReady("rewardedVideo");
        out["video"] = engine.Ads().VideoUp();
        if (engine.Ads().VideoUp()) {
            const br::Rect close = br::AdCloseButton(screen);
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

}  // extern "C"
