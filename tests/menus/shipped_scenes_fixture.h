// An engine over the shipped scene files, with the counters that outlive a scene set back
// to 0; a test fails if the engine had anything to complain about.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/files/scene_file.h"
#include "tests/support/counters.h"
#include "tests/support/frames.h"

struct ShippedScenes : ::testing::Test {
    br::Engine engine{[] {
        br::EngineOptions o;
        o.assetsDir = BR_SOURCE_DIR "/assets";
        return o;
    }()};
    std::vector<std::string> reports;

    void SetUp() override {
        brtest::ResetScoreCounters();
        engine.reporter = [this](const std::string& m) { reports.push_back(m); };
        br::InstallSceneFiles(engine, engine.Options().assetsDir);
    }
    void TearDown() override { EXPECT_EQ(reports, std::vector<std::string>{}); }

    // n frames of 1/60 s.
    void Frames(int n = 1) { brtest::RunFrames(engine, n); }
};
