#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace services {

// The game's one analytics call. Events stay on this device: each one is a JSON line (event name, wall-clock
// time, play-session id) appended to analytics.jsonl in the data folder, and kept in the engine's record of sent
// events (sentEvents).
class CustomAnalytics {
public:
    // Sends the event `level` + "_" + `levelNo`, logging "level  <level>" before and
    // "Analytics: level_started<level>_<levelNo>" after. Never throws: a failure is logged as
    // "Analytics: Error in Analytics: <what>" and the caller goes on.
    static void logLevelStarted(engine::Engine& engine, const std::string& level, const std::string& levelNo);
};

// The analytics file's name inside the data folder.
inline constexpr const char* analyticsFileName = "analytics.jsonl";

// The transport behind the call: appends one line with a single write and records the event. Throws
// std::runtime_error when the file cannot be written. An engine with a memory-only store (no data folder)
// records the event in memory only.
void sendAnalyticsEvent(engine::Engine& engine, const std::string& eventName);

// The events sent through this engine so far, oldest first (the scripted runner's `events` probe reads them).
std::vector<std::string>& sentEvents(engine::Engine& engine);

// The id of this run of the app, the same for every event it sends.
const std::string& playSessionId();

} // namespace services
