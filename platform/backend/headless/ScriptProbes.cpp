/*
 * Reads the values a script's probe keys ask for and returns them as JSON. read() picks the reader
 * by the form of the key, through the tables of the script language, and the readers query the
 * engine, the store or the app's options. A missing object, component or entry reads as null,
 * which keeps it apart from a real false or 0. Names and texts pass through printable() so that
 * stray bytes cannot break the JSON output.
 */
#include "ScriptProbes.h"

#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Animation.h"
#include "engine/media/Audio.h"

#include <fmt/format.h>

namespace headless {

using engine::Json;

namespace {

Json vecJson(glm::vec3 v) { return Json::array({engine::floatJson(v.x), engine::floatJson(v.y), engine::floatJson(v.z)}); }

// The text with every byte that is not part of valid UTF-8 written as \xNN, so it always prints as JSON.
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four. A
        // continuation byte or any other pattern gives 0 and is escaped.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text fails here, before its missing bytes would be
        // read.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // Overlong forms and surrogates are not valid either.
        if (ok && len == 2) ok = c >= 0xC2;
        // E0 with a second byte below A0 is a value that fits two bytes; ED with A0 or more falls
        // in the surrogates D800 to DFFF.
        if (ok && len == 3) ok = !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0);
        // F0 with a second byte below 90 is a value that fits three bytes; F4 with 90 or more lies
        // beyond 10FFFF, the last code point.
        if (ok && len == 4) ok = !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90) && c <= 0xF4;
        if (!ok) {
            // Only this one byte is escaped and the scan resumes at the next, so the bytes C3 41
            // come out as \xC3 followed by a plain A.
            out += fmt::format("\\x{:02X}", c);
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

} // namespace

// Tries the whole key first, then the part before the first colon. "count:tag=Enemy" goes to
// probeCount with "tag=Enemy", while "pos:Door" resolves Door and hands the object to probePos.
// Later colons stay in the rest.
Json ScriptProbes::read(const std::string& key) {
    if (auto it = plainProbes().find(key); it != plainProbes().end()) return (this->*it->second)();
    auto colon = key.find(':');
    std::string kind = key.substr(0, colon), rest = key.substr(colon + 1);
    if (auto it = prefixedProbes().find(kind); it != prefixedProbes().end()) return (this->*it->second.read)(rest);
    engine::GameObject* go = resolveSelector(engine_, rest);
    // at() throws for a kind that is in no table, so keys have to be checked before they are read.
    return go ? (this->*objectProbes().at(kind))(*go) : Json();
}

Json ScriptProbes::probeScene() { return engine_.activeSceneName(); }
Json ScriptProbes::probeIndex() { return engine_.activeSceneIndex(); }
Json ScriptProbes::probeFrame() { return engine_.time().frameCount; }
Json ScriptProbes::probeTime() { return engine_.time().time; }
Json ScriptProbes::probeRealtime() { return engine_.time().realtimeSinceStartup; }
Json ScriptProbes::probeTimeScale() { return engine::floatJson(engine_.time().timeScale); }
Json ScriptProbes::probeEvents() {
    Json list = Json::array();
    if (!options_.sentEvents) return list;
    auto& sent = options_.sentEvents(engine_);
    // eventsSeen_ is the number of events already reported: with 3 seen and 5 sent, this read
    // returns the last two and the next one starts at 5.
    for (size_t i = eventsSeen_; i < sent.size(); ++i) list.push_back(printable(sent[i]));
    eventsSeen_ = sent.size();
    return list;
}
Json ScriptProbes::probeLog() {
    Json list = Json::array();
    for (const std::string& line : log_.takeCaptured()) list.push_back(printable(line));
    return list;
}
Json ScriptProbes::probeAudio() {
    Json list = Json::array();
    // Without a recorder the result is an empty list, not null.
    if (auto* rec = engine::audio(engine_).recorder())
        for (auto& e : rec->takeEvents())
            list.push_back({{"object", printable(e.object)}, {"clip", printable(e.clip)}, {"kind", e.kind}, {"loop", e.loop},
                            {"pitch", engine::floatJson(e.pitch)}, {"volume", engine::floatJson(e.volume)}});
    return list;
}
Json ScriptProbes::probeGui() {
    Json list = Json::array();
    for (auto& d : engine::gui(engine_).lastPass())
        list.push_back({{"kind", d.kind},
                        {"rect", Json::array({engine::floatJson(d.rect.x), engine::floatJson(d.rect.y),
                                              engine::floatJson(d.rect.w), engine::floatJson(d.rect.h)})},
                        {"text", printable(d.text)},
                        {"fontSize", d.fontSize},
                        {"align", d.align}});
    return list;
}
Json ScriptProbes::probeFocus() {
    engine::UiButton* focused = engine::uiPointer(engine_).focused();
    return focused ? Json(printable(focused->gameObject().name)) : Json();
}

Json ScriptProbes::probePrefs(const std::string& key) {
    auto v = store_.value(key);
    if (!v) return Json();
    if (auto* i = std::get_if<int>(&*v)) return *i;
    if (auto* f = std::get_if<float>(&*v)) return engine::floatJson(*f);
    // std::get throws on any other type, so a new kind of stored value needs its own branch above.
    return printable(std::get<std::string>(*v));
}
Json ScriptProbes::probeGlobal(const std::string& name) {
    auto it = options_.globals.find(name);
    // The entry is a function called at each read, so the probe gives the current value.
    return it == options_.globals.end() ? Json() : it->second();
}
Json ScriptProbes::probeCount(const std::string& rest) {
    engine::Scene* scene = engine_.activeScene();
    long long n = 0;
    bool byTag = rest.rfind("tag=", 0) == 0;
    // Drops "tag=" or, for the other form, five characters without looking at them. A shorter rest
    // would make substr throw, so the form must be settled by the shape check beforehand.
    std::string want = rest.substr(byTag ? 4 : 5);
    if (scene)
        for (auto& go : scene->objects())
            if (go->activeInHierarchy() && !go->isMarkedForRemoval() && (byTag ? go->tag : go->name) == want) ++n;
    return n;
}
Json ScriptProbes::probeField(const std::string& rest) {
    auto dot = rest.rfind('.');
    engine::Component* c = findBehaviour(engine_, rest.substr(0, dot));
    if (!c || !c->typeInfo()) return Json();
    const engine::FieldInfo* f = c->typeInfo()->findField(rest.substr(dot + 1));
    if (!f) return Json();
    Json v = f->read(c);
    return v.is_string() ? Json(printable(v.get<std::string>())) : v;
}

Json ScriptProbes::probeActive(engine::GameObject& go) { return go.activeInHierarchy(); }
Json ScriptProbes::probePos(engine::GameObject& go) { return vecJson(go.transform().position()); }
Json ScriptProbes::probeEuler(engine::GameObject& go) { return vecJson(go.transform().eulerAngles()); }
Json ScriptProbes::probeText(engine::GameObject& go) {
    auto* t = go.getComponent<engine::UiText>();
    return t ? Json(printable(t->text)) : Json();
}
Json ScriptProbes::probeSlider(engine::GameObject& go) {
    auto* s = go.getComponent<engine::UiSlider>();
    return s ? engine::floatJson(s->value()) : Json();
}
Json ScriptProbes::probeFill(engine::GameObject& go) {
    auto* i = go.getComponent<engine::UiImage>();
    return i ? engine::floatJson(i->fillAmount()) : Json();
}
Json ScriptProbes::probeClickable(engine::GameObject& go) {
    auto* b = go.getComponent<engine::UiButton>();
    // This is the button's own flag alone; whether its object is active is read by the "active"
    // probe.
    return b ? Json(b->interactable) : Json();
}
Json ScriptProbes::probeAnim(engine::GameObject& go) {
    auto* a = go.getComponent<engine::Animator>();
    return a ? Json(a->currentState()) : Json();
}
// The element's on-screen rect [x, y, w, h] (pixels, origin bottom-left), null when it is not on screen.
Json ScriptProbes::probeRect(engine::GameObject& go) {
    auto* r = go.getComponent<engine::UiRect>();
    if (!r || !go.activeInHierarchy() || go.isMarkedForRemoval()) return Json();
    const glm::ivec2 screen = engine_.input().screenSize();
    const engine::Rect rect = r->rectOnScreen(screen);
    // Null only when the rect is empty or wholly outside; touching an edge counts as outside. On a
    // screen 1280 wide, x = 1280 gives null, while x = 1270 with w = 50 is returned whole, not
    // clipped.
    if (rect.w <= 0.f || rect.h <= 0.f || rect.x >= screen.x || rect.y >= screen.y || rect.x + rect.w <= 0.f ||
        rect.y + rect.h <= 0.f)
        return Json();
    return Json::array({engine::floatJson(rect.x), engine::floatJson(rect.y), engine::floatJson(rect.w), engine::floatJson(rect.h)});
}

} // namespace headless
