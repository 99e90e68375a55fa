#pragma once

#include "Assets.h"
#include "GameObject.h"

#include <array>
#include <memory>
#include <string>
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

private:
    std::array<std::vector<Behaviour*>, hookCount> hookLists_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<std::string, std::unique_ptr<GameObject>>> templates_;
};

} // namespace engine
