#pragma once

#include "Assets.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/data/JsonDocument.h"
#include "GameObject.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Input;
class Store;
class Settings;

// Progress of an asynchronous scene load; done once the new scene has replaced the old one.
struct AsyncLoad {
    bool isDone = false;
    float progress = 0.f;
    bool failed = false;
};

// Engine-side systems (physics, audio, the renderer) hook into the frame at fixed points.
struct FrameHooks {
    // Before the frame's Starts: feed input devices.
    std::vector<std::function<void()>> beginFrame;
    // One physics step of the given seconds, then delivery of its contacts.
    std::vector<std::function<void(float)>> physicsStep;
    // Between two scenes, with the new one's name: the old scene is gone (its OnDestroy ran), nothing of the new
    // one has awoken yet. What the new scene starts from is settled here.
    std::vector<std::function<void(const std::string&)>> sceneStarting;
    // Right after a new scene was built and awoken (physics registers its colliders there).
    std::vector<std::function<void(Scene&)>> sceneEntered;
    // Before a scene is torn down.
    std::vector<std::function<void(Scene&)>> sceneLeaving;
    // After LateUpdate: draw the frame.
    std::vector<std::function<void()>> render;
    // Around the OnGUI pass, which follows the render: the immediate-mode GUI opens and closes its pass there.
    std::vector<std::function<void()>> guiPassBegin;
    std::vector<std::function<void()>> guiPassEnd;
    // After the GUI pass, before the frame ends: the sound catches up with its sources.
    std::vector<std::function<void()>> sound;
    // After the GUI pass: present, play sounds.
    std::vector<std::function<void()>> endFrame;
    // The window gained (true) or lost focus, after the behaviours heard of it.
    std::vector<std::function<void(bool)>> focusChanged;
};

// The context of a running game: the frame, the scene and its objects, time and the engine services.
// Tests make one per test; the app makes one per run.
class Engine {
public:
    Engine(TypeRegistry& registry, Log& log);
    ~Engine();
    Engine(const Engine&) = delete;

    Log& log() { return log_; }
    TypeRegistry& registry() { return registry_; }
    AssetRegistry& assets() { return assets_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return *input_; }
    // The persistent store; set by the app (tests may leave it unset, then a memory-only store is used).
    Store& store() { return *store_; }
    void setStore(Store* store) { store_ = store; }
    // The player's settings; set by the app (otherwise they live in memory, at their defaults). Saved, when
    // changed, as the store is: on quitting and on losing focus.
    Settings& settings() { return *settings_; }
    void setSettings(Settings* settings) { settings_ = settings ? settings : memorySettings_.get(); }
    FrameHooks& hooks() { return hooks_; }
    // The delayed calls and routines of the running scene.
    Scheduler& scheduler() { return scheduler_; }
    // State that a layer above the engine's core keeps for this engine (the GUI pass, the sound, the analytics'
    // record of the events sent): made on first use, or handed over by whoever made it, gone with the engine.
    // The services of the registry (TypeRegistry::services) set theirs up as the engine is made.
    template <typename T>
    T& extension();
    template <typename T>
    T* findExtension();
    template <typename T>
    T& setExtension(std::shared_ptr<T> state);

    // ---- scenes ----
    // The scene list (build indices) and the folder holding NAME.json for each.
    void setBuildList(std::vector<std::string> names, std::filesystem::path dataDir);
    // Reads data/build.json; false (and one logged line) when it is missing or malformed.
    bool loadBuildList(const std::filesystem::path& dataDir);
    const std::vector<std::string>& buildList() const { return buildList_; }
    // The folder holding the scene files of the list.
    const std::filesystem::path& sceneFolder() const { return dataDir_; }
    int buildIndexOf(const std::string& name) const;
    // Requests a scene; it replaces the current one at the start of the next frame. Unknown names and indices,
    // and scenes whose file is missing, are logged once, change nothing and return false.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    // Builds and enters a scene at once (start-up, tests). False when the scene cannot be loaded.
    bool enterSceneNow(const std::string& name);
    // Starts reading and parsing a scene's file on a worker, for when that scene is next built (start-up does it
    // beside making the art). Building any other scene first drops it. Names not in the list are ignored.
    void prefetchScene(const std::string& name);
    // Enters a scene built in code or from JSON (tests); the old scene is torn down first.
    void enterScene(std::unique_ptr<Scene> scene);
    Scene* activeScene() { return scene_.get(); }
    std::string activeSceneName() const { return scene_ ? scene_->name : std::string(); }
    int activeSceneIndex() const { return scene_ ? scene_->buildIndex : -1; }
    bool sceneChangePending() const { return pendingScene_.has_value(); }
    // A frame is running (from its scene change to its removals): what happens now is the game's own doing, not
    // a device's or a script's between frames.
    bool inFrame() const { return inFrame_; }

    // ---- objects ----
    // A new empty object in the active scene.
    GameObject* createObject(const std::string& name);
    // A deep copy (components and fields; references inside the copy point into the copy) at the origin, at
    // a pose, or as a child keeping its local placement. Awake and OnEnable of the copy run inside the call.
    GameObject* instantiate(const GameObject& original);
    GameObject* instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation);
    GameObject* instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
    // Marks the object (and its children) for removal at the end of the frame, or after `delay` seconds of game time.
    void destroy(GameObject* object, float delay = 0.f);
    void destroy(Ref<GameObject> object, float delay = 0.f) { destroy(object.get(), delay); }

    // Look-ups consider active objects only. A search by type costs a scan of the scene only the first time after
    // its objects changed (see Scene::componentsOfType).
    GameObject* find(const std::string& name);
    GameObject* findWithTag(const std::string& tag);
    std::vector<GameObject*> findAllWithTag(const std::string& tag);
    template <typename T>
    T* findObjectOfType();
    template <typename T>
    std::vector<T*> findObjectsOfType();
    // The first component of a registered type on an active object.
    Component* findObjectOfType(const TypeInfo& type);

    // Calls a registered operation by name; false (and a logged line) when the type has none or the argument
    // does not fit.
    bool callOperation(Component& target, const std::string& operation, const OpArg& arg = {});

    // What a long run of the game watches so it can tell a leak or a doubled request: scene loads accepted
    // since the engine was made, and delayed calls waiting now.
    struct Counters {
        unsigned long long sceneLoadRequests = 0;
        int delayedCalls = 0;
    };
    Counters counters() const;

    // ---- the frame ----
    // Runs one frame of `realSeconds` real time.
    void frame(float realSeconds);
    // Quit hooks run, the store is saved, then quitRequested() turns true (the app's loop ends).
    void quit();
    bool quitRequested() const { return quitRequested_; }
    // Inside the OnGUI pass of a frame.
    bool inGuiPass() const { return inGuiPass_; }
    // The window gained or lost focus: hooks run, the store is saved on losing it.
    void focusChanged(bool focused);

    // Called by GameObject when activity changes (engine bookkeeping).
    void behaviourActivated(Behaviour& b);
    void behaviourDeactivated(Behaviour& b);
    void objectDeactivated(GameObject& go);
    bool isLive(const GameObject& go) const { return go.live_; }
    void adoptComponent(GameObject& go, Component& c);

private:
    struct PendingScene {
        std::string name;
        int index;
        std::shared_ptr<AsyncLoad> progress;
    };

    std::unique_ptr<Scene> buildScene(const std::string& name, int index);
    void teardownScene();
    void makeLive(GameObject& go);
    // Activity from this object down, without hooks.
    void settleActivity(GameObject& go, bool parentActive);
    GameObject* placeCopy(GameObject& root, bool parentActive);
    void awakeObjects(const std::vector<GameObject*>& objects);
    void runStarts();
    void markForRemoval(GameObject& go);
    void removeMarked();
    template <typename F>
    void runHookPass(Hook hook, const char* name, F call);
    // The object and everything below it, parents before children.
    static std::vector<GameObject*> subtree(GameObject& root);
    bool requestScene(int index, std::shared_ptr<AsyncLoad> progress);
    GameObject* cloneInto(const GameObject& original, Transform* parent);

    TypeRegistry& registry_;
    Log& log_;
    AssetRegistry assets_;
    Time time_;
    Random random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Store> memoryStore_;
    Store* store_ = nullptr;
    std::unique_ptr<Settings> memorySettings_;
    Settings* settings_ = nullptr;
    FrameHooks hooks_;
    Scheduler scheduler_{*this};
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;

    std::vector<std::string> buildList_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Scene> scene_;
    std::optional<PendingScene> pendingScene_;
    struct Prefetch {
        std::filesystem::path file;
        std::future<std::pair<std::optional<JsonDocument>, std::string>> document;  // and the error when there is none
    };
    std::optional<Prefetch> prefetch_;

    std::vector<Behaviour*> startQueue_;
    std::vector<GameObject*> removalQueue_;
    unsigned long long serial_ = 0;
    unsigned long long sceneLoadRequests_ = 0;
    bool quitRequested_ = false;
    bool inGuiPass_ = false;
    bool inTeardown_ = false;
    bool inFrame_ = false;
};

template <typename T>
T& Engine::extension() {
    std::shared_ptr<void>& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

template <typename T>
T* Engine::findExtension() {
    auto found = extensions_.find(std::type_index(typeid(T)));
    return found == extensions_.end() ? nullptr : static_cast<T*>(found->second.get());
}

template <typename T>
T& Engine::setExtension(std::shared_ptr<T> state) {
    T& kept = *state;
    extensions_[std::type_index(typeid(T))] = std::move(state);
    return kept;
}

template <typename T>
T* Engine::findObjectOfType() {
    if (!scene_) return nullptr;
    const std::vector<void*>& found = scene_->componentsOfType<T>();
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <typename T>
std::vector<T*> Engine::findObjectsOfType() {
    std::vector<T*> out;
    if (!scene_) return out;
    const std::vector<void*>& found = scene_->componentsOfType<T>();
    out.reserve(found.size());
    for (void* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

} // namespace engine
