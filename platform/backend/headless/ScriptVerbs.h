#pragma once

#include "ScriptLanguage.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class InputFeed;
}

namespace headless {

class ScriptProbes;

// Runs the steps of a checked script: frames, waits, device input entering where a window's events do, clicks,
// calls, probes and the app's own verbs. Each frame goes through here, so input timed for later frames (a key's
// release, a hold's end) lands on its frame.
class ScriptVerbs {
public:
    ScriptVerbs(engine::Engine& engine, engine::InputFeed& feed, ScriptProbes& probes, const ScriptOptions& options,
                float dt, std::ostream& out)
        : engine_(engine), feed_(feed), probes_(probes), options_(options), dt_(dt), out_(out) {}

    // Runs step number `index`; a StepError says why it could not.
    void run(const engine::Json& step, int index);

private:
    friend const std::map<std::string, VerbWord>& verbWords();

    void runFrame();
    void frames(long long n);
    void later(long long frame, std::function<void()> apply);

    void runFrames(const engine::Json& s);
    void runSeconds(const engine::Json& s);
    void runUntil(const engine::Json& s);
    void runClick(const engine::Json& s);
    void runSlider(const engine::Json& s);
    void runCall(const engine::Json& s);
    void runKey(const engine::Json& s);
    void runHold(const engine::Json& s);
    void runAxis(const engine::Json& s);
    void runTouches(const engine::Json& s);
    void runMouse(const engine::Json& s);
    void runWheel(const engine::Json& s);
    void runPad(const engine::Json& s);
    void runQuit(const engine::Json& s);
    void runProbe(const engine::Json& s);

    engine::OpArg toArg(const engine::Json& j, engine::ArgKind kind);
    engine::GameObject* requireObject(const std::string& sel);
    engine::Component* requireBehaviour(const std::string& what);

    struct PendingInput {
        long long frame;
        std::function<void()> apply;
    };

    engine::Engine& engine_;
    engine::InputFeed& feed_;
    ScriptProbes& probes_;
    const ScriptOptions& options_;
    float dt_;
    std::ostream& out_;
    std::vector<PendingInput> pending_;
    glm::vec2 mouseAt_{0.f};
    int step_ = 0;
    // Frames run so far, against ScriptOptions::frameLimit.
    long long framesRun_ = 0;
};

} // namespace headless
