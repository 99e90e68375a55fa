#pragma once

#include "Assets.h"
#include "GameObject.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;

// The objects of one loaded scene, in creation order, and its templates (not placed until instantiated).
class Scene {
public:
    std::string name;
    int buildIndex = -1;
    // The scene's sky, or null for the default.
    std::shared_ptr<SkyMaterial> sky;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Templates by their id in the scene file.
    GameObject* findTemplate(const std::string& id) const;
    const std::vector<std::pair<std::string, std::unique_ptr<GameObject>>>& templates() const { return templates_; }

    // Placed objects in creation order, removed ones excluded once swept.
    GameObject* add(std::unique_ptr<GameObject> object);
    void addTemplate(std::string id, std::unique_ptr<GameObject> object);

    // Behaviours in creation order (null where one was removed; swept at the end of the frame).
    std::vector<Behaviour*> behaviours;
    // The behaviours that still override a per-frame hook, in creation order. A behaviour leaves a list the first
    // time it turns out not to have that hook, so the frame only visits behaviours with something to do.
    std::vector<Behaviour*>& hookList(Hook hook) { return hookLists_[static_cast<size_t>(hook)]; }

    // Appends a behaviour to the creation-order list and to every hook list.
    void addBehaviour(Behaviour* b);

    // Removes the objects that carry the removal mark (their hooks have already run).
    void sweep();

    // Counts every change that can alter what a search by type finds: an object placed, marked or swept, a
    // component added, an object's activity changed.
    void objectsChanged() { ++generation_; }
    // The components of type T on active, unmarked objects, in the order a scan of the objects finds them; kept
    // from the last search until the objects change.
    template <typename T>
    const std::vector<void*>& componentsOfType();

private:
    struct TypeSearch {
        unsigned long long generation = 0;
        std::vector<void*> found;  // T*, cast once when found
    };
    // One address per type searched for: a cheaper key than the type's name.
    template <typename T>
    static inline const char searchKey_ = 0;
    unsigned long long generation_ = 1;
    std::unordered_map<const void*, TypeSearch> searches_;
    std::array<std::vector<Behaviour*>, hookCount> hookLists_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<std::string, std::unique_ptr<GameObject>>> templates_;
};

template <typename T>
const std::vector<void*>& Scene::componentsOfType() {
    TypeSearch& s = searches_[&searchKey_<T>];
    if (s.generation != generation_) {
        s.found.clear();
        for (auto& go : objects_)
            if (go->activeInHierarchy() && !go->isMarkedForRemoval())
                for (auto& c : go->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) s.found.push_back(t);
        s.generation = generation_;
    }
    return s.found;
}

} // namespace engine
