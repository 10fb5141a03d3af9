// platform/core/: the engine's heart: scene objects and their components, the type registry,
// scripts and their waiting routines, the scene, the clock and the frame loop (this file),
// and the sound output and mixer that the engine owns. Uses common/ and services/; one
// source, scene.cpp, also reaches physics/: a scene makes its world, steps it, has it deliver
// its contacts and lets it go last. No header of this folder includes a physics one.
//
// The engine: the services, the current scene and the frame loop. The order of one frame is
// written down in one place only, step by step in Engine::RunFrame (engine.cpp);
// docs/architecture.md follows those steps through the folders.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/common/random.h"
#include "platform/core/clock.h"
#include "platform/services/ads.h"

namespace br {

class Scene;
class Engine;
class Store;
class HintMemory;
class Application;
class Mixer;
class AudioOutput;

// A scene load asked for in the background; the engine swaps scenes once it is done.
struct SceneLoad {
    int scene = 0;
    bool isDone = false;
};

// What the desktop front end (or a test) plugs into the frame.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void Input(Engine&) {}         // step 1
    virtual void Draw(Engine&) {}          // step 6
    virtual void SceneChanged(Engine&) {}  // after a new scene has started
    virtual void Covered(Engine&) {}       // instead of a frame, while an ad video is up
};

struct EngineOptions {
    std::string assetsDir = "assets";
    std::string dataDir;  // where the stored values live; empty: in memory only
    uint64_t seed = 1;
    bool headless = true;
    // Keep a record of the sounds played and the addresses opened, for a dump or a test to
    // read. Off, a long run keeps nothing of them.
    bool keepRecords = true;
    AdNetworkMode ads = AdNetworkMode::Local;
    ShowResult adResult = ShowResult::Finished;  // what each headless video reports
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& Options() const { return options_; }
    Clock& GetClock() { return clock_; }
    Random& Rng() { return rng_; }
    Store& Stored() { return *store_; }
    HintMemory& Hints() { return *hints_; }  // the first-time hints followed, beside the store
    AdService& Ads() { return *ads_; }
    Application& App() { return *app_; }
    Mixer& AudioMixer() { return *mixer_; }
    AudioOutput& Audio() { return *audio_; }

    // Replaces a service (the front end's audio, a test's ad service).
    void SetAds(std::unique_ptr<AdService> ads);
    void SetAudio(std::unique_ptr<AudioOutput> audio);
    void SetHooks(FrameHooks* hooks) { hooks_ = hooks; }

    // How scenes are made from their number; the scene-file loader sets this.
    using SceneFactory = std::function<std::unique_ptr<Scene>(Engine&, int)>;
    void SetSceneFactory(SceneFactory f) { factory_ = std::move(f); }

    bool HasScene() const { return scene_ != nullptr; }
    Scene& CurrentScene() { return *scene_; }
    // Makes and starts a scene at once (start-up and tests): its scripts have run their
    // creation and activation when this returns.
    void LoadSceneNow(int number);
    bool LoadRequested() const { return pendingLoad_ >= 0; }
    void SetScene(std::unique_ptr<Scene> scene);
    // Loads at the end of this frame.
    void RequestLoad(int number);
    // Prepares the scene now and reports it done; the swap happens at the end of the frame.
    std::shared_ptr<SceneLoad> RequestBackgroundLoad(int number);

    // Runs one frame that took realSeconds of real time.
    void RunFrame(float realSeconds);
    int64_t FrameNumber() const { return clock_.Frame(); }

    // A problem that the platform reports (scripts report nothing themselves).
    void Report(const std::string& message);
    std::function<void(const std::string&)> reporter;  // default: standard error

private:
    void SwapInPendingScene();

    EngineOptions options_;
    Clock clock_;
    Random rng_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<HintMemory> hints_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<AudioOutput> audio_;
    FrameHooks* hooks_ = nullptr;
    SceneFactory factory_;
    std::unique_ptr<Scene> scene_;
    int pendingLoad_ = -1;
    std::unique_ptr<Scene> pendingScene_;
    std::shared_ptr<SceneLoad> pendingBackground_;
    std::exception_ptr pendingError_;  // a background load that failed, raised at the frame's end
};

}  // namespace br
