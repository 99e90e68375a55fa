#pragma once

#include "Component.h"
#include "engine/base/Value.h"
#include "Object.h"
#include "Transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

// A scene object: name, tag, active flag, transform and an ordered list of components.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active too.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake / OnEnable / OnDisable of the behaviours whose activity changes, for this object and below.
    void setActive(bool active);

    // Sets the own active flag while the object is being built (no hooks run).
    void initActive(bool active) { activeSelf_ = active; }

    // A template (not placed in the scene until instantiated) or a placed object.
    bool isTemplate() const { return isTemplate_; }
    // Marked by Destroy; removed at the end of the frame.
    bool isMarkedForRemoval() const { return removalMarked_; }
    // Creation order within the scene.
    unsigned long long serial() const { return serial_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object, then its children depth first; inactive ones only when asked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false);
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false);
    template <typename T>
    T* getComponentInParent();

    // Adds a component in code; Awake/OnEnable run at once when the object is active and the scene is live.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component);
    Component* findComponent(const TypeInfo& type) const;

    Scene* scene() const { return scene_; }

    // Sends to every behaviour of this object that has the operation, then to each active ancestor's.
    void sendMessageUpwards(const std::string& operation, const OpArg& arg = {});

private:
    // Sets activeInHierarchy and the copy each behaviour keeps of it.
    void setHierarchyActive(bool on);
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    void refreshActive(bool parentActive);
    void collectDescendants(std::vector<GameObject*>& out);

    Engine* engine_;
    Scene* scene_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object enters a live scene
    bool isTemplate_ = false;
    bool removalMarked_ = false;
    bool live_ = false;  // in a scene whose build has finished: hooks run
    unsigned long long serial_ = 0;
};

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    std::vector<GameObject*> all;
    collectDescendants(all);
    for (GameObject* go : all) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (T* t : go->getComponents<T>()) out.push_back(t);
    }
    return out;
}

template <typename T>
T* GameObject::getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

} // namespace engine
