/*
 * Adds two verbs to a script's options, each as a pair of functions. The first checks the step's
 * JSON and returns a problem text, or "" when it is well formed; the second acts on the engine's
 * active rifle and throws when that fails. Both verbs also leave a note with the ReplayKeeper when
 * the engine has one.
 */
#include "KitVerbs.h"

#include "ReplayKeeper.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/media/MeshRenderer.h"
#include "kits/rifle/RifleInputController.h"
#include "physics/Collider.h"

#include <stdexcept>

namespace {

using engine::Json;

// "" when the step holds only the verb (and a comment), else what else it holds.
std::string onlyVerb(const Json& step, const std::string& verb) {
    // Stops at the first stray key: {"aim": "X", "speed": 2} gives "unknown key 'speed' for aim".
    for (auto it = step.begin(); it != step.end(); ++it)
        if (it.key() != verb && it.key() != "comment") return "unknown key '" + it.key() + "' for " + verb;
    return "";
}

// The middle of what can be hit of the object: its colliders, else its mesh, else its pivot.
glm::vec3 centreOf(engine::GameObject& go) {
    bool any = false;
    engine::Bounds box;
    // The first box replaces the default one, which would otherwise pull the centre towards
    // itself. Later boxes add both corners: x from -1 to 1 and from 3 to 5 gives -1 to 5, centre
    // 2.
    auto take = [&](const engine::Bounds& b) {
        if (!any) box = b, any = true;
        else box.encapsulate(b.min), box.encapsulate(b.max);
    };
    for (auto* c : go.getComponents<engine::Collider>())
        if (c->enabled) take(c->bounds());
    // Also reached when the object has colliders but all are disabled.
    if (!any)
        if (auto* r = go.getComponent<engine::MeshRenderer>(); r && r->mesh) take(r->worldBounds());
    return any ? box.center() : go.transform().position();
}

} // namespace

void addKitVerbs(headless::ScriptOptions& options) {
    options.verbs["aim"] = {
        [](const Json& step) -> std::string {
            const Json& v = step["aim"];
            if (!v.is_string() || v.get<std::string>().empty()) return "aim: expected an object selector";
            return onlyVerb(step, "aim");
        },
        [](const Json& step, engine::Engine& e) -> Json {
            std::string selector = step["aim"].get<std::string>();
            engine::GameObject* target = headless::resolveSelector(e, selector);
            if (!target) throw std::runtime_error("aim: no object '" + selector + "' in scene '" + e.activeSceneName() + "'");
            if (std::string problem = rifle::aimActiveRifle(e, centreOf(*target)); !problem.empty())
                throw std::runtime_error("aim: " + problem);
            // Reached only after the aim succeeded, so a failed aim leaves no note.
            if (ReplayKeeper* keeper = ReplayKeeper::of(e)) keeper->noteAim(centreOf(*target));
            return Json();
        }};
    options.verbs["fire"] = {
        [](const Json& step) -> std::string {
            // Compared with the JSON value true, so the text "true" is refused too.
            if (step["fire"] != true) return "fire: expected true";
            return onlyVerb(step, "fire");
        },
        [](const Json&, engine::Engine& e) -> Json {
            // Noted ahead of the shot, unlike an aim, so the note is already made if the rifle
            // then reports a problem.
            if (ReplayKeeper* keeper = ReplayKeeper::of(e)) keeper->noteFire();
            if (std::string problem = rifle::fireActiveRifle(e); !problem.empty())
                throw std::runtime_error("fire: " + problem);
            return Json();
        }};
}
