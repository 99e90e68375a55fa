/*
 * Turns the text of a script selector into an object of the active scene, and finds components by
 * type for it. The first character picks the tag or type lookup; otherwise a dot may lead through
 * a component's field, and what is left is matched as a plain name. With no active scene, both
 * lookups give null.
 */
#include "Selectors.h"

#include "engine/Engine.h"

namespace headless {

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
    if (sel[0] == '#') return engine.findWithTag(sel.substr(1));
    engine::TypeRegistry& registry = engine.registry();
    if (sel[0] == '@') {
        const engine::TypeInfo* t = registry.find(sel.substr(1));
        engine::Component* c = t ? firstOfType(engine, *t) : nullptr;
        return c ? &c->gameObject() : nullptr;
    }
    // Once the part before the dot is a registered type, a failed lookup ends in null and is not
    // retried as a name.
    if (auto dot = sel.find('.'); dot != std::string::npos) {
        if (const engine::TypeInfo* t = registry.find(sel.substr(0, dot))) {
            std::string field = sel.substr(dot + 1);
            size_t index = 0;
            if (auto br = field.find('['); br != std::string::npos) {
                // std::stoul stops at the closing bracket: "slots[2]" gives index 2 and field
                // "slots". Without brackets the index stays 0.
                index = std::stoul(field.substr(br + 1));
                field = field.substr(0, br);
            }
            engine::Component* c = firstOfType(engine, *t);
            const engine::FieldInfo* f = t->findField(field);
            if (!c || !f || !f->targets) return nullptr;
            std::vector<engine::Object*> targets;
            f->targets(c, targets);
            if (index >= targets.size() || !targets[index]) return nullptr;
            // A field may refer to an object or to a component; a component stands for the object
            // that carries it.
            if (auto* go = dynamic_cast<engine::GameObject*>(targets[index])) return go;
            if (auto* comp = dynamic_cast<engine::Component*>(targets[index])) return &comp->gameObject();
            return nullptr;
        }
    }
    for (auto& go : scene->objects())
        if (go->name == sel && !go->isMarkedForRemoval()) return go.get();
    return nullptr;
}

} // namespace headless
