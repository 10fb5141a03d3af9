// Plays input as a player makes it: the events of an input file, each in the input step of
// its frame, counted from the next frame the engine runs. Taps go where a widget is drawn.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/desktop/screen_input.h"
#include "platform/program/runner.h"

namespace brtest {

// Runs frames of 1/60 s until every event has been played; "frame" is 0 for the next frame.
inline void PlayInput(br::Engine& engine, nlohmann::json events) {
    const long long base = engine.FrameNumber();
    for (nlohmann::json& e : events) e["frame"] = base + e.value("frame", 0LL);
    br::InputPlayer player(br::ParseInput(events.dump(), "input"));
    engine.SetHooks(&player);
    while (player.EventsLeft() > 0) engine.RunFrame(1.0f / 60);
    engine.SetHooks(nullptr);
}

// Where a finger touches the widget, in canvas units; fails when nothing of it can be touched.
inline br::Vec2 CentreOf(br::Engine& engine, const br::SceneObject& widget) {
    const auto at = br::ScreenInput().CentreOf(engine, widget);
    if (!at) ADD_FAILURE() << widget.Name() << " cannot be touched";
    return at.value_or(br::Vec2{});
}

// A finger's tap at a point: down and up in the same frame.
inline nlohmann::json Tap(br::Vec2 at, long long frame = 0) {
    const nlohmann::json where = {at.x, at.y};
    return nlohmann::json::array({{{"frame", frame}, {"pointer", "down"}, {"id", 1}, {"at", where}},
                                  {{"frame", frame}, {"pointer", "up"}, {"id", 1}, {"at", where}}});
}

}  // namespace brtest
