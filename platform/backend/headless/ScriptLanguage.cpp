/*
 * Ties each word of the script language to the member functions that check it and run or read it,
 * and finds a step's verb by looking its keys up in these tables. Probe keys are split over three
 * tables by their form, because each form calls its reader with different arguments. The tables
 * are built on first use and never change, so references to them and their rows stay valid.
 */
#include "ScriptLanguage.h"

#include "ScriptProbes.h"
#include "ScriptValidator.h"
#include "ScriptVerbs.h"

#include <cmath>

namespace headless {

using engine::Json;

// The small subtraction keeps rounding noise from costing an extra frame: 0.2 seconds at a float
// dt of 0.02 divides to about 10.0000002, which plain rounding up would turn into 11 instead of
// 10.
double framesFor(double seconds, float dt) { return std::ceil(seconds / dt - 1e-6); }

const std::map<std::string, VerbWord>& verbWords() {
    using V = ScriptValidator;
    using R = ScriptVerbs;
    // "frames" is a verb of its own and also a key of "hold", which is why verbOf() treats that
    // pair apart.
    static const std::map<std::string, VerbWord> table{
        {"frames", {{}, &V::checkFrames, nullptr, &R::runFrames}},
        {"seconds", {{}, &V::checkSeconds, nullptr, &R::runSeconds}},
        {"until", {{"equals", "timeout"}, &V::checkUntil, &V::namesOfUntil, &R::runUntil}},
        {"click", {{}, &V::checkSelectorVerb, &V::namesOfSelectorVerb, &R::runClick}},
        {"slider", {{"value"}, &V::checkSlider, &V::namesOfSelectorVerb, &R::runSlider}},
        {"call", {{"arg"}, &V::checkCall, &V::namesOfCall, &R::runCall}},
        {"key", {{}, &V::checkName, &V::namesOfInput, &R::runKey}},
        {"hold", {{"frames"}, &V::checkHold, &V::namesOfInput, &R::runHold}},
        {"axis", {{"value"}, &V::checkAxis, &V::namesOfInput, &R::runAxis}},
        {"touches", {{}, &V::checkTouches, nullptr, &R::runTouches}},
        {"mouse", {{"x", "y", "button"}, &V::checkMouse, nullptr, &R::runMouse}},
        {"wheel", {{}, &V::checkWheel, nullptr, &R::runWheel}},
        {"pad", {{"value", "down"}, &V::checkPad, nullptr, &R::runPad}},
        {"quit", {{}, &V::checkQuit, nullptr, &R::runQuit}},
        {"probe", {{}, &V::checkProbeList, &V::namesOfProbeList, &R::runProbe}},
    };
    return table;
}

std::string verbOf(const Json& s, std::string& problem) {
    std::string verb;
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (!verbWords().count(it.key())) continue;
        // "frames" is also the length of a hold.
        if ((verb == "hold" && it.key() == "frames") || (verb == "frames" && it.key() == "hold")) {
            // Either key may come first, so both orders end up as "hold"; a further verb in the
            // same step is still refused below.
            verb = "hold";
            continue;
        }
        if (!verb.empty()) {
            // The result is empty here just as for a step without a verb; only the problem text
            // tells the two apart, so the caller should pass it in empty.
            problem = "more than one verb ('" + verb + "' and '" + it.key() + "')";
            return "";
        }
        verb = it.key();
    }
    return verb;
}

std::string verbOf(const Json& s) {
    std::string ignored;
    return verbOf(s, ignored);
}

const ScriptVerb* appVerbOf(const Json& s, const ScriptOptions& options) {
    // The pointer leads into the options' own list and is good only as long as that list is
    // unchanged.
    for (auto& [name, verb] : options.verbs)
        if (s.contains(name)) return &verb;
    return nullptr;
}

const std::map<std::string, PlainProbe>& plainProbes() {
    using P = ScriptProbes;
    static const std::map<std::string, PlainProbe> table{
        {"scene", &P::probeScene},         {"index", &P::probeIndex},   {"frame", &P::probeFrame},
        {"time", &P::probeTime},           {"realtime", &P::probeRealtime},
        {"timeScale", &P::probeTimeScale}, {"events", &P::probeEvents}, {"log", &P::probeLog},
        {"audio", &P::probeAudio},         {"gui", &P::probeGui},       {"focus", &P::probeFocus},
    };
    return table;
}

const std::map<std::string, ObjectProbe>& objectProbes() {
    using P = ScriptProbes;
    static const std::map<std::string, ObjectProbe> table{
        {"active", &P::probeActive}, {"text", &P::probeText},   {"slider", &P::probeSlider},
        {"fill", &P::probeFill},     {"clickable", &P::probeClickable}, {"pos", &P::probePos},
        {"euler", &P::probeEuler},   {"anim", &P::probeAnim},   {"rect", &P::probeRect},
    };
    return table;
}

const std::map<std::string, PrefixedProbe>& prefixedProbes() {
    using V = ScriptValidator;
    using P = ScriptProbes;
    // Each row gives the shape check, the names check and the reader, in that order.
    static const std::map<std::string, PrefixedProbe> table{
        {"prefs", {nullptr, nullptr, &P::probePrefs}},
        {"global", {nullptr, nullptr, &P::probeGlobal}},
        {"field", {&V::shapeOfField, &V::namesOfField, &P::probeField}},
        {"count", {&V::shapeOfCount, nullptr, &P::probeCount}},
    };
    return table;
}

} // namespace headless
