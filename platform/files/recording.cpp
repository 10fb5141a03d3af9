/*
 * Turns a running session into a list of JSON events. Events wait in pending_ until FrameRan has
 * written the frame's time line and then follow it, so FrameRan must be called after the events of
 * its call. Text puts the header in front of the lines and changes nothing, so it can be asked for
 * at any point.
 */
#include "platform/files/recording.h"

#include "platform/core/engine.h"
#include "platform/services/store.h"

namespace br {

using ojson = nlohmann::ordered_json;

nlohmann::json Recorder::StoreOf(Engine& engine) {
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : engine.Stored().All()) {
        if (const int* i = std::get_if<int>(&value))
            store[key] = *i;
        else
            store[key] = std::get<std::string>(value);
    }
    return store;
}

void Recorder::Event(long long frame, const nlohmann::json& event) {
    ojson line = ojson::object();
    line["frame"] = frame;
    // "frame" is skipped so that the number given here stands; dump and parse carry each value
    // over to the ordered type.
    for (auto it = event.begin(); it != event.end(); ++it)
        if (it.key() != "frame") line[it.key()] = ojson::parse(it.value().dump());
    pending_.push_back(std::move(line));
}

void Recorder::FrameRan(long long frame, float seconds, bool covered) {
    if (covered) {
        lines_.push_back({{"frame", frame}, {"covered", seconds}});
    } else if (!haveDt_ || seconds != lastDt_) {
        // Written only when the time changes: 0.016, 0.016, 0.033 gives two lines. A covered call
        // leaves lastDt_ alone.
        lines_.push_back({{"frame", frame}, {"dt", seconds}});
        haveDt_ = true;
        lastDt_ = seconds;
    }
    for (ojson& e : pending_) lines_.push_back(std::move(e));
    pending_.clear();
}

bool Recorder::Pending(const char* action) const {
    for (const ojson& e : pending_)
        if (e.contains(action)) return true;
    return false;
}

std::string Recorder::Text(long long framesRun) const {
    ojson h = ojson::object();
    h["version"] = header_.version;
    h["seed"] = header_.seed;
    h["scene"] = header_.scene;
    h["frames"] = framesRun;
    h["ads"] = AdNetworkModeName(header_.ads);
    h["adResult"] = ShowResultName(header_.adResult);
    h["videos"] = header_.videosInWindow ? "window" : "headless";
    h["screen"] = {header_.screen.x, header_.screen.y};
    h["store"] = ojson::parse(header_.store.dump());
    h["hints"] = header_.hints;

    // One event a line, so that two recordings compare line by line.
    auto dump = [](const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); };
    std::string out = "[\n" + dump(ojson{{"frame", 0}, {"recording", h}});
    for (const ojson& line : lines_) out += ",\n" + dump(line);
    // Events whose call has not finished are written too, after the rest.
    for (const ojson& line : pending_) out += ",\n" + dump(line);
    out += "\n]\n";
    return out;
}

}  // namespace br
