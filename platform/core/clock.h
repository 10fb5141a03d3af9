// The game clock. Game time advances by the real frame time times the time scale, with a
// ceiling on one frame's step; physics steps at a fixed step of game time. The time scale
// belongs to the engine, not to a scene, so it survives scene loads.
#pragma once

#include <cstdint>

namespace br {

class Clock {
public:
    // Real seconds: a long stall does not become a huge step.
    static constexpr float kMaxFrameStep = 1.0f / 3.0f;

    double GameTime() const { return gameTime_; }
    // Game time when the current frame began, before its step.
    double FrameStartTime() const { return frameStartTime_; }
    float FrameTime() const { return frameTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float FixedStep() const { return fixedStep_; }
    void SetFixedStep(float s) { fixedStep_ = s > 0 ? s : 0.02f; }
    void SetMaxFrameStep(float s) { maxFrameStep_ = s; }
    int64_t Frame() const { return frame_; }
    // Real seconds that the frames have taken, unscaled and uncapped (headless: the fixed
    // frame times). Only the platform paces itself by it; no script reads it.
    double RealTime() const { return realTime_; }

    // Starts a frame that took realSeconds of real time.
    void BeginFrame(float realSeconds);
    // Physics steps due for the game time that has passed, counted once per frame.
    int TakeDuePhysicsSteps();
    // How far game time has got past the last physics step, in steps (0 up to 1): what the
    // drawing blends the last two steps' poses by.
    float StepBlend() const;

private:
    double gameTime_ = 0;
    double frameStartTime_ = 0;
    float frameTime_ = 0;
    float timeScale_ = 1;
    float fixedStep_ = 0.02f;
    float maxFrameStep_ = kMaxFrameStep;
    double physicsTime_ = 0;            // game time up to which physics has stepped
    int64_t frame_ = 0;
    double realTime_ = 0;
};

}  // namespace br
