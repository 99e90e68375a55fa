/*
 * Finds objects and components of the active scene from the texts a script uses. A behaviour text
 * may carry a selector after '@', and a selector may in turn look up a type's first component, so
 * the functions call one another. Anything not found comes back as null.
 */
#include "ScriptLanguage.h"

namespace headless {

// No bracket means index 0 and a malformed one -1: "items[12]" has 9 - 5 - 2 = 2 digits and gives
// 12, "items[]" gives -1. The nine-digit limit keeps stoll from overflowing.
long long selectorIndex(const std::string& field) {
    auto br = field.find('[');
    if (br == std::string::npos) return 0;
    if (field.back() != ']' || field.size() - br - 2 == 0 || field.size() - br - 2 > 9) return -1;
    for (size_t i = br + 1; i + 1 < field.size(); ++i)
        if (field[i] < '0' || field[i] > '9') return -1;
    return std::stoll(field.substr(br + 1, field.size() - br - 2));
}

// "Type" takes the first such component in the scene; "Type@selector" takes it from the selected
// object only.
engine::Component* findBehaviour(engine::Engine& engine, const std::string& what) {
    auto at = what.find('@');
    const engine::TypeInfo* t = engine.registry().find(what.substr(0, at));
    if (!t) return nullptr;
    if (at == std::string::npos) return firstOfType(engine, *t);
    engine::GameObject* go = resolveSelector(engine, what.substr(at + 1));
    return go ? go->findComponent(*t) : nullptr;
}

engine::Component* firstOfType(engine::Engine& engine, const engine::TypeInfo& type) {
    engine::Scene* scene = engine.activeScene();
    if (!scene) return nullptr;
    for (auto& go : scene->objects())
        if (engine::Component* c = go->findComponent(type)) return c;
    return nullptr;
}

engine::GameObject* resolveSelector(engine::Engine& engine, const std::string& sel) {
    engine::Scene* scene = engine.activeScene();
    if (!scene || sel.empty()) return nullptr;
    engine::TypeRegistry& registry = engine.registry();
    if (sel[0] == '#') return engine.findWithTag(sel.substr(1));
    if (sel[0] == '@') {
        const engine::TypeInfo* t = registry.find(sel.substr(1));
        engine::Component* c = t ? firstOfType(engine, *t) : nullptr;
        return c ? &c->gameObject() : nullptr;
    }
    if (auto dot = sel.find('.'); dot != std::string::npos) {
        // If the part before the first dot is no registered type, the whole text falls through to
        // the search by object name.
        if (const engine::TypeInfo* t = registry.find(sel.substr(0, dot))) {
            std::string field = sel.substr(dot + 1);
            const long long index = selectorIndex(field);
            if (index < 0) return nullptr;
            field = field.substr(0, field.find('['));
            engine::Component* c = firstOfType(engine, *t);
            const engine::FieldInfo* f = t->findField(field);
            if (!c || !f || !f->targets) return nullptr;
            std::vector<engine::Object*> targets;
            f->targets(c, targets);
            // An index past the end and an empty slot in the list both count as not found.
            if (static_cast<size_t>(index) >= targets.size() || !targets[static_cast<size_t>(index)]) return nullptr;
            engine::Object* target = targets[static_cast<size_t>(index)];
            if (auto* go = dynamic_cast<engine::GameObject*>(target)) return go;
            if (auto* comp = dynamic_cast<engine::Component*>(target)) return &comp->gameObject();
            return nullptr;
        }
    }
    // Among objects of the same name the first in scene order wins, leaving out those marked for
    // removal.
    for (auto& go : scene->objects())
        if (go->name == sel && !go->isMarkedForRemoval()) return go.get();
    return nullptr;
}

} // namespace headless
