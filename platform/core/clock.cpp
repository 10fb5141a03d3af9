#include "platform/core/clock.h"

#include <algorithm>

namespace br {

void Clock::BeginFrame(float realSeconds) {
    if (realSeconds > 0) realTime_ += realSeconds;
    const float real = std::clamp(realSeconds, 0.0f, maxFrameStep_);
    frameTime_ = real * timeScale_;
    frameStartTime_ = gameTime_;
    gameTime_ += frameTime_;
    ++frame_;
}

int Clock::TakeDuePhysicsSteps() {
    // A small tolerance keeps 0.02 s frames from missing a step to rounding.
    int steps = 0;
    while (physicsTime_ + fixedStep_ <= gameTime_ + 1e-9) {
        physicsTime_ += fixedStep_;
        ++steps;
    }
    return steps;
}

float Clock::StepBlend() const {
    return std::clamp(static_cast<float>((gameTime_ - physicsTime_) / fixedStep_), 0.0f, 1.0f);
}

}  // namespace br
