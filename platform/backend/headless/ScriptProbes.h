#pragma once

#include "ScriptLanguage.h"

#include <cstddef>
#include <string>

namespace engine {
class Store;
}

namespace headless {

// Reads the game's state for the probe keys of a script (see the README's table): the scene, the clock, what
// was logged, played and drawn, one object's state, a behaviour's field, the store.
class ScriptProbes {
public:
    ScriptProbes(engine::Engine& engine, engine::Log& log, engine::Store& store, const ScriptOptions& options)
        : engine_(engine), log_(log), store_(store), options_(options) {}

    // The value a checked probe key reads now; null when what it names is not there. The log, audio and events
    // keys report what came since they were last read.
    engine::Json read(const std::string& key);

private:
    friend const std::map<std::string, PlainProbe>& plainProbes();
    friend const std::map<std::string, ObjectProbe>& objectProbes();
    friend const std::map<std::string, PrefixedProbe>& prefixedProbes();

    engine::Json probeScene();
    engine::Json probeIndex();
    engine::Json probeFrame();
    engine::Json probeTime();
    engine::Json probeRealtime();
    engine::Json probeTimeScale();
    engine::Json probeEvents();
    engine::Json probeLog();
    engine::Json probeAudio();
    engine::Json probeGui();
    engine::Json probeFocus();

    engine::Json probePrefs(const std::string& key);
    engine::Json probeGlobal(const std::string& name);
    engine::Json probeCount(const std::string& rest);
    engine::Json probeField(const std::string& rest);

    engine::Json probeActive(engine::GameObject& go);
    engine::Json probePos(engine::GameObject& go);
    engine::Json probeEuler(engine::GameObject& go);
    engine::Json probeText(engine::GameObject& go);
    engine::Json probeSlider(engine::GameObject& go);
    engine::Json probeFill(engine::GameObject& go);
    engine::Json probeClickable(engine::GameObject& go);
    engine::Json probeAnim(engine::GameObject& go);
    engine::Json probeRect(engine::GameObject& go);

    engine::Engine& engine_;
    engine::Log& log_;
    engine::Store& store_;
    const ScriptOptions& options_;
    // The events the game had sent when the events key was last read.
    size_t eventsSeen_ = 0;
};

} // namespace headless
