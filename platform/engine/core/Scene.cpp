/*
 * Owns a scene's placed objects and templates and lists its behaviours for the frame. Adding a
 * placed object or sweeping counts a change, which makes kept type searches run again; adding a
 * template does not, as searches never look at templates.
 */
#include "Scene.h"

#include "Component.h"

#include <algorithm>

namespace engine {

GameObject* Scene::findTemplate(const std::string& id) const {
    for (auto& [tid, go] : templates_)
        if (tid == id) return go.get();
    return nullptr;
}

GameObject* Scene::add(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->scene_ = this;
    objects_.push_back(std::move(object));
    objectsChanged();
    return raw;
}

void Scene::addTemplate(std::string id, std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->isTemplate_ = true;
    templates_.emplace_back(std::move(id), std::move(object));
}

void Scene::addBehaviour(Behaviour* b) {
    b->listIndex_ = behaviours.size();
    behaviours.push_back(b);
    for (auto& list : hookLists_) list.push_back(b);
}

void Scene::sweep() {
    std::erase(behaviours, nullptr);
    // Reads removed_ through the pointer, so it must come before the objects that own the
    // behaviours are freed below.
    for (auto& list : hookLists_) std::erase_if(list, [](Behaviour* b) { return !b || b->removed_; });
    // Children first so that no object outlives the parent links it needs while going.
    for (size_t i = objects_.size(); i-- > 0;)
        if (objects_[i]->isMarkedForRemoval()) objects_[i].reset();
    std::erase(objects_, nullptr);
    objectsChanged();
}

} // namespace engine
