#include "platform/core/engine.h"

#include <utility>
#include <vector>

#include "platform/common/message_prefix.h"
#include "platform/core/scene.h"
#include "platform/core/sound_output.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/hint_memory.h"
#include "platform/services/store.h"

namespace br {

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      rng_(options_.seed),
      store_(std::make_unique<Store>(options_.dataDir)),
      hints_(std::make_unique<HintMemory>(options_.dataDir)),
      ads_(std::make_unique<LocalAdNetwork>(options_.ads, options_.headless, options_.adResult)),
      app_(std::make_unique<Application>()),
      mixer_(std::make_unique<Mixer>()),
      audio_(std::make_unique<AudioOutput>()) {
    mixer_->Attach(audio_.get());
    audio_->SetRecording(options_.keepRecords);
    app_->SetRecording(options_.keepRecords);
    store_->reporter = [this](const std::string& message) { Report(message); };
    if (!store_->LoadProblem().empty()) Report(store_->LoadProblem());
    hints_->reporter = [this](const std::string& message) { Report(message); };
    if (!hints_->LoadProblem().empty()) Report(hints_->LoadProblem());
}

Engine::~Engine() {
    scene_.reset();
    pendingScene_.reset();
    store_->SaveIfChanged();
}

void Engine::SetAds(std::unique_ptr<AdService> ads) { ads_ = std::move(ads); }

void Engine::SetAudio(std::unique_ptr<AudioOutput> audio) {
    audio_ = std::move(audio);
    audio_->SetRecording(options_.keepRecords);
    mixer_->Attach(audio_.get());
}

void Engine::Report(const std::string& message) { br::Tell(reporter, message); }

void Engine::SetScene(std::unique_ptr<Scene> scene) {
    scene_.reset();  // the old scene ends before the new one starts
    scene_ = std::move(scene);
    clock_.SetFixedStep(scene_->PhysicsConfig().step);
    scene_->Start();
    if (hooks_) hooks_->SceneChanged(*this);
}

void Engine::LoadSceneNow(int number) { SetScene(factory_(*this, number)); }

void Engine::RequestLoad(int number) { pendingLoad_ = number; }

std::shared_ptr<SceneLoad> Engine::RequestBackgroundLoad(int number) {
    // Scene files are small: the scene is read at once, and the swap waits for the end of
    // the frame like any other load.
    auto load = std::make_shared<SceneLoad>();
    load->scene = number;
    // A broken scene file must stop the game, not be taken for a script's fault: the load
    // is usually asked for inside a handler, where script errors are caught and reported.
    try {
        pendingScene_ = factory_(*this, number);
    } catch (...) {
        pendingError_ = std::current_exception();
        return load;
    }
    load->isDone = true;
    pendingBackground_ = load;
    return load;
}

void Engine::SwapInPendingScene() {
    if (pendingError_) std::rethrow_exception(std::exchange(pendingError_, nullptr));
    if (pendingLoad_ >= 0) {
        const int n = pendingLoad_;
        pendingLoad_ = -1;
        pendingScene_.reset();
        pendingBackground_.reset();
        LoadSceneNow(n);
    } else if (pendingScene_) {
        pendingBackground_.reset();
        SetScene(std::move(pendingScene_));
    }
}

void Engine::RunFrame(float realSeconds) {
    // The one place where the order of a frame is written down.
    // 0. The ad service takes the frame's real time. A video on screen stands in for the game,
    // as it does on a phone: no game frame runs while it is up. Otherwise the clock takes it.
    ads_->BeginFrame(realSeconds, clock_.Frame());
    if (ads_->VideoUp()) {
        if (hooks_) hooks_->Covered(*this);
        return;
    }

    clock_.BeginFrame(realSeconds);

    // 1. Input: pointer and key events reach the widgets, which call their handlers.
    if (hooks_) hooks_->Input(*this);
    Scene& scene = *scene_;

    // 2. The physics steps due for the game time that has passed, each one: activation of new
    // scripts, the scripts' physics ticks, the world step, then delivery of the contacts that
    // began in it.
    const int steps = clock_.TakeDuePhysicsSteps();
    for (int i = 0; i < steps; ++i) {
        scene.RunActivations();
        scene.RunPhysicsTicks();
        scene.StepPhysics(clock_.FixedStep());
        scene.DeliverContacts();
    }

    // 3. Activation of scripts not yet activated, then the frame ticks of shown scripts.
    scene.RunActivations();
    scene.RunFrameTicks();

    // 4. Delayed calls and waiting routines that have come due.
    scene.RunDueCalls();

    // 5. Destroys that have come due.
    scene.RunDueDestroys();
    scene.ReleaseDestroyed();

    // 6. Drawing (desktop and web). Before a scene load, not after: a scene that has only run its creation and
    // activation still shows what its scene file says (a bank of 0, an empty name, a camera
    // not yet in place) until its first frame ticks have run.
    if (hooks_) hooks_->Draw(*this);

    // 7. A scene load asked for during the frame: the new scene's scripts run their creation
    // and activation right here, so the next frame's input meets a scene that is ready. The
    // frame that asked for the load has shown the old scene one last time.
    SwapInPendingScene();

    // 8. Stored values changed in this frame reach the disk (at most a few times a second).
    store_->SaveChanges(clock_.RealTime());
}

}  // namespace br
