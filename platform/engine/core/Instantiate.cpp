// Instantiate: a deep copy of an object and its children, placed in the running scene and awoken.

#include "Engine.h"

#include <functional>

namespace engine {

// Works in two steps: the nested copy makes every object and component and notes old and new
// addresses in the table, then the remap functions run over the copies. Remapping has to wait for
// the full table, since a field may refer to something copied later. Returns null when no scene is
// loaded.
GameObject* Engine::cloneInto(const GameObject& original, Transform* parent) {
    if (!scene_) return nullptr;
    RemapTable table;
    std::vector<GameObject*> created;
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* to) {
        auto go = std::make_unique<GameObject>(*this, src.name);
        go->tag = src.tag;
        go->layer = src.layer;
        go->activeSelf_ = src.activeSelf_;
        go->transform_.localPosition = src.transform_.localPosition;
        go->transform_.localRotation = src.transform_.localRotation;
        go->transform_.localScale = src.transform_.localScale;
        GameObject* raw = scene_->add(std::move(go));
        raw->serial_ = ++serial_;
        table[&src] = raw;
        created.push_back(raw);
        if (to) {
            raw->transform_.parent_ = to;
            to->children_.push_back(&raw->transform_);
        }
        for (auto& c : src.components_) {
            const TypeInfo* info = c->typeInfo();
            // A component that cannot be cloned is logged and left out; the rest of the object is
            // still copied.
            if (!info || !info->clone) {
                log_.errorf("Cannot copy component {} of '{}'", c->typeName(), src.name);
                continue;
            }
            std::unique_ptr<Component> dup = info->clone(*c);
            // The copy's life starts afresh: it has not awoken or started, and may have every hook.
            if (auto* b = dynamic_cast<Behaviour*>(dup.get())) b->resetLifecycle();
            table[c.get()] = dup.get();
            dup->owner_ = raw;
            raw->components_.push_back(std::move(dup));
        }
        for (Transform* child : src.transform_.children()) copy(child->gameObject(), &raw->transform_);
        return raw;
    };
    GameObject* root = copy(original, parent);
    // Each add above already counted a change, but components were attached after it, so a search
    // kept from before they were there must not be reused.
    scene_->objectsChanged();
    for (GameObject* go : created)
        for (auto& c : go->components_)
            if (const TypeInfo* info = c->typeInfo())
                for (const FieldInfo* f : info->allFields())
                    if (f->remap) f->remap(c.get(), table);
    return root;
}

// The root is cloned without a parent, so its local placement is also its world placement. That is
// what p and r hold when worldPositionStays hands them back after linking; otherwise the same
// numbers simply become local to the parent.
GameObject* Engine::instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    GameObject* root = cloneInto(original, nullptr);
    if (!root) return nullptr;
    if (parent) {
        glm::vec3 p = root->transform().localPosition;
        glm::quat r = root->transform().localRotation;
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
        if (worldPositionStays) {
            root->transform().setPosition(p);
            root->transform().setRotation(r);
        }
    }
    return placeCopy(*root, parent ? parent->gameObject().activeInHierarchy() : true);
}

// The order matters: activity is settled and every behaviour of the copy is in the scene's lists
// before awakeObjects is called.
GameObject* Engine::placeCopy(GameObject& root, bool parentActive) {
    auto all = subtree(root);
    settleActivity(root, parentActive);
    for (GameObject* go : all)
        for (auto& c : go->components_) {
            registry_.stamp(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                scene_->addBehaviour(b);
            }
        }
    for (GameObject* go : all) makeLive(*go);
    awakeObjects(all);
    return &root;
}

GameObject* Engine::instantiate(const GameObject& original) { return instantiate(original, nullptr, false); }

GameObject* Engine::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation) {
    GameObject* root = cloneInto(original, nullptr);
    if (!root) return nullptr;
    // With no parent, local and world placement are the same, so the values can be written
    // directly.
    root->transform().localPosition = position;
    root->transform().localRotation = rotation;
    return placeCopy(*root, true);
}

} // namespace engine
