// Runs the engine's frames in tests.
#pragma once

#include "platform/core/engine.h"

namespace brtest {

// n frames of dt seconds each.
inline void RunFrames(br::Engine& engine, int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
}

}  // namespace brtest
