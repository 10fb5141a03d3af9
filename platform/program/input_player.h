// The input player: plays an input file's events (platform/program/input_file.h) into the
// engine's frames, in their input step, and keeps the snapshots they ask for.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/common/math.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/desktop/screen_input.h"
#include "platform/program/input_file.h"

namespace br {

class InputPlayer : public FrameHooks {
public:
    explicit InputPlayer(std::vector<InputEvent> events, bool strict = false);
    // Throws UsageError when an event names nothing, or with strict when one reaches nothing.
    void Input(Engine& engine) override;
    void Covered(Engine& engine) override;  // plays the video closes of a recording
    void SceneChanged(Engine& engine) override;
    // Each kept as its text in the dump, which takes a tenth of the memory of the tree.
    const std::vector<std::string>& SnapshotTexts() const { return snapshots_; }
    std::vector<nlohmann::ordered_json> Snapshots() const;
    // Off when no dump will be written: snapshot events then keep nothing.
    bool keepSnapshots = true;
    size_t EventsLeft() const { return events_.size() - next_; }

    void Run(Engine& engine, const InputEvent& e);

    // The logical screen that pointer events were made on (a recording's).
    void SetScreen(Vec2 screen) { screen_ = ScreenInput(screen); }
    // Told each event as it runs, as the file gave it; recordings keep what was played.
    std::function<void(long long frame, const nlohmann::json&)> record;

private:
    void Call(Engine& engine, const InputEvent& e);
    void Press(Engine& engine, const InputEvent& e);  // click, down and up
    void Type(Engine& engine, const InputEvent& e);
    void Set(Engine& engine, const InputEvent& e);
    void Snapshot(Engine& engine, const InputEvent& e);
    // An event that found what it names but had no effect there.
    void ReachedNothing(Engine& engine, const InputEvent& e, const std::string& why) const;

    std::vector<InputEvent> events_;
    bool strict_ = false;
    ScreenInput screen_;
    long long coveredFrame_ = -1;
    int64_t coveredCalls_ = 0;  // covered calls so far before coveredFrame_
    size_t next_ = 0;
    std::vector<std::string> snapshots_;
    std::vector<ObjectRef> pressedSwitches_;
};

}  // namespace br
