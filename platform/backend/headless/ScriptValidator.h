#pragma once

#include "ScriptLanguage.h"

#include <array>
#include <string>

namespace headless {

// Checks a script before it runs, so that a malformed one fails at once with its step and reason rather than
// halfway through a run: first its shape (keys, verbs, numbers within bounds), then, once the registry and the
// scene list exist, the names in it (types, their fields and operations, scenes, input names).
class ScriptValidator {
public:
    ScriptValidator(const engine::Json& script, const ScriptOptions& options) : script_(script), options_(options) {}

    // "" when the script is well formed, else what is wrong with it. Reads the frame time and the screen size.
    std::string checkShape();
    // "" when every name in the script is known to the engine's registry and scene list, else the first unknown.
    std::string checkNames(engine::Engine& engine);

    // The script's frame time (seconds) and screen size (pixels), once checkShape() has read them.
    float dt() const { return dt_; }
    std::array<int, 2> screen() const { return screen_; }

private:
    friend const std::map<std::string, VerbWord>& verbWords();
    friend const std::map<std::string, PrefixedProbe>& prefixedProbes();

    static std::string verbList();
    std::string checkStep(const engine::Json& s);

    // Each verb's check of its step's shape.
    std::string checkFrames(const engine::Json& s, const engine::Json& v);
    std::string checkSeconds(const engine::Json& s, const engine::Json& v);
    std::string checkUntil(const engine::Json& s, const engine::Json& v);
    std::string checkSelectorVerb(const engine::Json& s, const engine::Json& v);
    std::string checkSlider(const engine::Json& s, const engine::Json& v);
    std::string checkCall(const engine::Json& s, const engine::Json& v);
    std::string checkName(const engine::Json& s, const engine::Json& v);
    std::string checkHold(const engine::Json& s, const engine::Json& v);
    std::string checkAxis(const engine::Json& s, const engine::Json& v);
    std::string checkTouches(const engine::Json& s, const engine::Json& v);
    std::string checkMouse(const engine::Json& s, const engine::Json& v);
    std::string checkWheel(const engine::Json& s, const engine::Json& v);
    std::string checkPad(const engine::Json& s, const engine::Json& v);
    std::string checkQuit(const engine::Json& s, const engine::Json& v);
    std::string checkProbeList(const engine::Json& s, const engine::Json& v);

    // What can be told of probe keys and selectors without the registry.
    static std::string checkProbeKey(const std::string& key);
    static std::string shapeOfField(const std::string& rest);
    static std::string shapeOfCount(const std::string& rest);
    static std::string checkSelectorShape(const std::string& sel);

    // Each verb's and probe's check of the names in it.
    std::string namesOfInput(const engine::Json& s);
    std::string namesOfUntil(const engine::Json& s);
    std::string namesOfProbeList(const engine::Json& s);
    std::string namesOfSelectorVerb(const engine::Json& s);
    std::string namesOfCall(const engine::Json& s);
    std::string namesOfProbe(const std::string& key);
    std::string namesOfField(const std::string& rest);
    std::string checkSelector(const std::string& sel);
    std::string checkBehaviour(const std::string& what);

    const engine::Json& script_;
    const ScriptOptions& options_;
    // The registry names are checked against; set by checkNames().
    engine::TypeRegistry* registry_ = nullptr;
    float dt_ = 1.f / 60.f;
    std::array<int, 2> screen_{1280, 720};
};

} // namespace headless
