/*
 * Drives one scene at a time through its life: reading it from the data directory, waking its
 * objects, running the frame in a fixed order and removing what was destroyed. Much of what game
 * code asks for is queued: a requested scene waits for the start of the next frame, Start waits in
 * a queue, and destroyed objects stay in memory until the frame's end, so a pass can work with
 * plain pointers. Objects become live first, then their behaviours get Awake, OnEnable and Start
 * in that order. The behaviour hooks run through one wrapper that logs their exceptions.
 */
#include "Engine.h"

#include "engine/base/FileRead.h"
#include "engine/base/MathConventions.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <tuple>

namespace engine {

namespace {

// Runs one hook; a failure inside game code is logged and the frame goes on.
template <typename F>
void guarded(Log& log, const Component& c, const char* hook, F&& f) {
    try {
        // Exceptions derived from std::exception end here; anything else thrown passes through to
        // the caller.
        f();
    } catch (const std::exception& e) {
        log.errorf("{} on '{}' failed in {}: {}", c.typeName(), c.gameObject().name, hook, e.what());
    }
}

} // namespace

// Calls one per-frame hook on every started, enabled behaviour of an active object in the hook's list. A
// behaviour whose hook turned out to be the empty default leaves the list (it is compacted after the pass;
// entries appended during the pass are visited too).
template <typename F>
void Engine::runHookPass(Hook hook, const char* name, F call) {
    std::vector<Behaviour*>& list = scene_->hookList(hook);
    bool dropped = false;
    // Walked by index with the size read anew each round, because a hook may append to the list
    // and move its storage.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if (b->hasHook(hook) && b->started_ && b->enabled() && b->objectActive_)
            guarded(log_, *b, name, [&] { call(*b); });
        // Tested after the call, since the empty default hook clears its own bit when it runs. The
        // slot is nulled rather than erased so that the entries behind it keep their places during
        // the pass.
        if (!b->hasHook(hook)) {
            list[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase(list, nullptr);
}

Engine::Engine(TypeRegistry& registry, Log& log) : registry_(registry), log_(log) {
    input_ = std::make_unique<Input>();
    memoryStore_ = std::make_unique<Store>(std::filesystem::path(), log_);
    store_ = memoryStore_.get();
    memorySettings_ = std::make_unique<Settings>(std::filesystem::path(), log_);
    settings_ = memorySettings_.get();
    assets_.addEngineDefaults();
    // Services are set up last: they receive an engine whose input, store, settings and default
    // assets already exist.
    for (const auto& setUp : registry_.services) setUp(*this);
}

Engine::~Engine() {
    // Done in the body, while the members are still alive: OnDisable, OnDestroy and the leaving
    // hooks may use them.
    teardownScene();
}

// ---------------------------------------------------------------- scenes

void Engine::setBuildList(std::vector<std::string> names, std::filesystem::path dataDir) {
    buildList_ = std::move(names);
    dataDir_ = std::move(dataDir);
}

// The new list is installed once the whole file has been checked, so after any failure the
// previous list and data directory stay in force.
bool Engine::loadBuildList(const std::filesystem::path& dataDir) {
    auto file = dataDir / "build.json";
    FileReadError error;
    const std::optional<std::string> text = readWholeFile(file, error);
    if (!text) {
        log_.errorf("{}: cannot open the scene list: {}", file.string(), error.reason);
        return false;
    }
    try {
        Json j = Json::parse(*text);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw std::runtime_error("expected {\"scenes\": [names...]}");
        std::vector<std::string> names;
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw std::runtime_error("every scene entry must be a name");
            names.push_back(s.get<std::string>());
        }
        setBuildList(std::move(names), dataDir);
        return true;
    } catch (const std::exception& e) {
        log_.errorf("{}: {}", file.string(), e.what());
        return false;
    }
}

// With duplicate names the first index wins; -1 means the name is not listed.
int Engine::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Records the request without touching the current scene; frame() carries it out when it next
// begins. True therefore means accepted, not loaded: the file may still turn out to be unreadable,
// which shows up in the log and in progress->failed.
bool Engine::requestScene(int index, std::shared_ptr<AsyncLoad> progress) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        log_.errorf("Cannot load scene {}: there is no scene with that build index", index);
        if (progress) progress->failed = true;
        return false;
    }
    // A scene whose file is not there fails now, while the caller can still do something about it.
    const std::filesystem::path file = dataDir_ / (buildList_[index] + ".json");
    // The error_code overloads report through ec instead of throwing, so a path that cannot be
    // queried ends up in the failure branch.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        log_.errorf("Cannot load scene '{}': {} is {}", buildList_[index], file.string(),
                    std::filesystem::exists(file, ec) ? "not a regular file" : "missing");
        if (progress) progress->failed = true;
        return false;
    }
    // One request can wait at a time. Asking for A and then B within a frame marks A's progress as
    // failed, so whoever polls it does not wait for ever, and B is loaded.
    if (pendingScene_ && pendingScene_->progress) pendingScene_->progress->failed = true;
    pendingScene_ = PendingScene{buildList_[index], index, std::move(progress)};
    ++sceneLoadRequests_;
    return true;
}

bool Engine::loadScene(const std::string& name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log_.errorf("Cannot load scene '{}': it is not in the scene list", name);
        return false;
    }
    return requestScene(index, nullptr);
}

bool Engine::loadScene(int buildIndex) { return requestScene(buildIndex, nullptr); }

// The handle returned is never null; a refused request comes back with failed already set. The
// scene is still built inside frame(), on the calling thread, so the file read is off that thread
// only if prefetchScene was called for it.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
    auto progress = std::make_shared<AsyncLoad>();
    int index = buildIndexOf(name);
    if (index < 0) {
        log_.errorf("Cannot load scene '{}': it is not in the scene list", name);
        progress->failed = true;
        return progress;
    }
    requestScene(index, progress);
    return progress;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
    auto progress = std::make_shared<AsyncLoad>();
    requestScene(buildIndex, progress);
    return progress;
}

void Engine::prefetchScene(const std::string& name) {
    if (buildIndexOf(name) < 0) return;
    std::filesystem::path file = dataDir_ / (name + ".json");
    // The worker has its own copy of the path and hands its error text back with the document,
    // leaving the logging to buildScene. Replacing an earlier prefetch that is still reading waits
    // for it, as futures from std::async do.
    prefetch_ = Prefetch{file, std::async(std::launch::async, [file] {
                             std::string error;
                             std::optional<JsonDocument> doc = readSceneFile(file, error);
                             return std::make_pair(std::move(doc), std::move(error));
                         })};
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name, int index) {
    const std::filesystem::path file = dataDir_ / (name + ".json");
    std::string error;
    std::optional<JsonDocument> doc;
    // get() waits if the background read has not finished. It can be called once per future, which
    // is why the prefetch is dropped afterwards; one made for a different scene is dropped as
    // well.
    if (prefetch_ && prefetch_->file == file) std::tie(doc, error) = prefetch_->document.get();
    else doc = readSceneFile(file, error);
    prefetch_.reset();
    std::unique_ptr<Scene> scene = doc ? loadSceneDocument(*this, *doc, file.string(), error) : nullptr;
    if (!scene) {
        log_.error(error);
        return nullptr;
    }
    scene->name = name;
    scene->buildIndex = index;
    return scene;
}

// Switches at once instead of at the next frame. The new scene is built before the old one is torn
// down, so a failed load leaves the current scene running.
bool Engine::enterSceneNow(const std::string& name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log_.errorf("Cannot load scene '{}': it is not in the scene list", name);
        return false;
    }
    auto scene = buildScene(name, index);
    if (!scene) return false;
    enterScene(std::move(scene));
    return true;
}

void Engine::enterScene(std::unique_ptr<Scene> scene) {
    teardownScene();
    for (auto& h : hooks_.sceneStarting) h(scene->name);
    scene_ = std::move(scene);
    // A snapshot, because Awake may create objects while the list is walked; createObject makes
    // those live itself. The pointers stay valid as destroy() merely marks objects.
    std::vector<GameObject*> all;
    for (auto& go : scene_->objects()) all.push_back(go.get());
    for (GameObject* go : all) go->serial_ = ++serial_;
    // Activity is settled from the roots down before anything is attached or woken, since both
    // later steps may ask whether an object is active.
    for (GameObject* go : all)
        if (!go->transform().parent()) settleActivity(*go, true);
    for (size_t i = 0; i < scene_->behaviours.size(); ++i) scene_->behaviours[i]->listIndex_ = i;
    // All the objects go live before the first Awake, so an Awake can rely on the components of
    // any other loaded object having joined their systems.
    for (GameObject* go : all) makeLive(*go);
    awakeObjects(all);
    for (auto& h : hooks_.sceneEntered) h(*scene_);
}

void Engine::settleActivity(GameObject& go, bool parentActive) {
    // An object's own flag counts only under an active parent: a child with activeSelf_ true below
    // an inactive parent becomes inactive, and so does everything beneath it.
    go.setHierarchyActive(parentActive && go.activeSelf_);
    for (Transform* c : go.transform().children()) settleActivity(c->gameObject(), go.activeInHierarchy_);
}

void Engine::makeLive(GameObject& go) {
    go.live_ = true;
    for (auto& c : go.components_) c->attached();
}

void Engine::awakeObjects(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) {
        // Checked at this object's turn, as the Awake of an earlier object may have switched it
        // off or destroyed it.
        if (!go->activeInHierarchy() || go->isMarkedForRemoval()) continue;
        // Collected first because Awake may add components and so change components_;
        // adoptComponent activates the added ones.
        std::vector<Behaviour*> list;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
        for (Behaviour* b : list) behaviourActivated(*b);
    }
}

void Engine::teardownScene() {
    if (!scene_) return;
    // Keeps behaviourDeactivated quiet, so that switching things off from within these hooks does
    // not run OnDisable a second time.
    inTeardown_ = true;
    for (auto& h : hooks_.sceneLeaving) h(*scene_);
    for (auto& go : scene_->objects()) {
        for (auto& c : go->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // A behaviour that never had Awake gets neither OnDisable nor OnDestroy.
            if (!b || !b->awoken_) continue;
            if (b->enabled() && go->activeInHierarchy()) guarded(log_, *b, "OnDisable", [&] { b->onDisable(); });
            guarded(log_, *b, "OnDestroy", [&] { b->onDestroy(); });
        }
        for (auto& c : go->components_) c->detached();
        go->live_ = false;
    }
    // Emptied before the scene is freed: the start and removal queues hold plain pointers to its
    // behaviours and objects.
    scheduler_.clear();
    startQueue_.clear();
    removalQueue_.clear();
    scene_.reset();
    inTeardown_ = false;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(const std::string& name) {
    if (!scene_) return nullptr;
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject* raw = scene_->add(std::move(go));
    raw->serial_ = ++serial_;
    raw->setHierarchyActive(raw->activeSelf_);
    raw->live_ = true;
    return raw;
}

void Engine::adoptComponent(GameObject& go, Component& c) {
    registry_.stamp(c);
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b) b->objectActive_ = go.activeInHierarchy_;
    // Behaviours of templates stay out of the scene's lists, so no hook pass reaches them.
    if (b && go.scene_ && !go.isTemplate_) {
        go.scene_->addBehaviour(b);
    }
    // An object still being built stops here; makeLive and awakeObjects do the rest once it is
    // complete. On a live object the new component is attached and, if the object is active, woken
    // immediately.
    if (!go.live_) return;
    c.attached();
    if (b && go.activeInHierarchy()) behaviourActivated(*b);
}

// With no delay the object is marked now but exists until removeMarked runs at the end of the
// frame. With a delay it stays unmarked until the call falls due, so another destroy() may get
// there first.
void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->isMarkedForRemoval()) return;
    if (object->isTemplate()) {
        log_.errorf("'{}' is a template and cannot be removed", object->name);
        return;
    }
    if (delay > 0.f) {
        // A Ref rather than a plain pointer, since the object may be gone by the time the call
        // runs.
        Ref<GameObject> ref(object);
        scheduler_.scheduleEngineCall(object, delay, [this, ref] {
            if (ref) markForRemoval(*ref.get());
        });
        return;
    }
    markForRemoval(*object);
}

std::vector<GameObject*> Engine::subtree(GameObject& root) {
    std::vector<GameObject*> out{&root};
    // The list grows while it is walked, which visits the tree level by level without recursion;
    // parents come before their children.
    for (size_t i = 0; i < out.size(); ++i)
        for (Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
    return out;
}

void Engine::markForRemoval(GameObject& go) {
    for (GameObject* g : subtree(go)) {
        // A child destroyed before its parent is already queued; skipping it keeps OnDestroy from
        // running twice.
        if (g->removalMarked_) continue;
        g->removalMarked_ = true;
        if (g->scene_) g->scene_->objectsChanged();
        removalQueue_.push_back(g);
    }
}

void Engine::removeMarked() {
    bool removedAny = false;
    // OnDestroy may destroy further objects. Those land in the emptied queue and are taken in the
    // next round, so all of them go in the same call and the batch being walked does not change.
    while (!removalQueue_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(removalQueue_);
        for (GameObject* go : batch) {
            for (auto& c : go->components_) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (!b) continue;
                if (b->awoken_) {
                    if (b->enabled() && go->activeInHierarchy()) guarded(log_, *b, "OnDisable", [&] { b->onDisable(); });
                    guarded(log_, *b, "OnDestroy", [&] { b->onDestroy(); });
                }
                scheduler_.stopRoutines(*b);
                scheduler_.cancel(*b, nullptr);
                // The slot is cleared only if it still holds this behaviour, so an outdated index
                // cannot wipe another's entry. Nulling it leaves the other indices valid until the
                // sweep.
                if (b->listIndex_ < scene_->behaviours.size() && scene_->behaviours[b->listIndex_] == b)
                    scene_->behaviours[b->listIndex_] = nullptr;
                b->removed_ = true;
                removedAny = true;
                // A behaviour destroyed before its Start would otherwise leave a dangling pointer
                // for the next runStarts.
                std::erase(startQueue_, b);
            }
            for (auto& c : go->components_) c->detached();
            scheduler_.objectRemoved(*go);
            go->live_ = false;
            // An object without behaviours (pieces, markers, empties) must be swept too.
            removedAny = true;
        }
    }
    // Routines and calls were only marked; drop them before their owners go.
    scheduler_.dropStoppedRoutines();
    if (!removedAny) return;
    scene_->sweep();
    // Closing gaps shifts places: in [A, null, C] C moves from 2 to 1. The loop uses each entry
    // unchecked, so it relies on the sweep leaving no nulls.
    for (size_t i = 0; i < scene_->behaviours.size(); ++i) scene_->behaviours[i]->listIndex_ = i;
}

// Inactive objects are passed over, and of several with the same name the first in scene order is
// returned.
GameObject* Engine::find(const std::string& name) {
    if (!scene_) return nullptr;
    for (auto& go : scene_->objects())
        if (go->name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) {
    if (!scene_) return nullptr;
    for (auto& go : scene_->objects())
        if (go->tag == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    if (!scene_) return out;
    for (auto& go : scene_->objects())
        if (go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

Component* Engine::findObjectOfType(const TypeInfo& type) {
    if (!scene_) return nullptr;
    for (auto& go : scene_->objects())
        if (go->activeInHierarchy())
            if (Component* c = go->findComponent(type)) return c;
    return nullptr;
}

// Looks the operation up in the target's registered type and checks the argument before calling.
// True means the operation was called, even if it threw: the exception is logged by guarded.
bool Engine::callOperation(Component& target, const std::string& operation, const OpArg& arg) {
    const TypeInfo* info = target.typeInfo();
    const OpInfo* op = info ? info->findOp(operation) : nullptr;
    if (!op) {
        log_.errorf("{} on '{}' has no operation '{}'", target.typeName(), target.gameObject().name, operation);
        return false;
    }
    OpArg value = arg;
    // An int widens to a float, so 3 reaches a Float operation as 3.0f; the reverse is refused.
    if (op->arg == ArgKind::Float && std::holds_alternative<int>(arg)) value = static_cast<float>(std::get<int>(arg));
    bool fits = true;
    switch (op->arg) {
    case ArgKind::None: break;
    case ArgKind::Int: fits = std::holds_alternative<int>(value); break;
    case ArgKind::Float: fits = std::holds_alternative<float>(value); break;
    case ArgKind::Text: fits = std::holds_alternative<std::string>(value); break;
    case ArgKind::Bool: fits = std::holds_alternative<bool>(value); break;
    // No argument at all is accepted here too, so an Object operation must be ready for an empty
    // one.
    case ArgKind::Object: fits = std::holds_alternative<GameObject*>(value) || std::holds_alternative<std::monostate>(value); break;
    }
    if (!fits) {
        log_.errorf("{}.{} takes {}", target.typeName(), operation, argKindName(op->arg));
        return false;
    }
    guarded(log_, target, operation.c_str(), [&] { op->call(target, value); });
    return true;
}

Engine::Counters Engine::counters() const {
    Counters c;
    c.sceneLoadRequests = sceneLoadRequests_;
    c.delayedCalls = scheduler_.waitingCallCount();
    return c;
}

// ---------------------------------------------------------------- activity

void Engine::behaviourActivated(Behaviour& b) {
    // Awake runs once in a behaviour's life and even when it is disabled; OnEnable and the place
    // in the start queue need it enabled.
    if (!b.awoken_) {
        b.awoken_ = true;
        guarded(log_, b, "Awake", [&] { b.awake(); });
        // Awake may have switched things off again.
        if (!b.gameObject().activeInHierarchy()) return;
    }
    if (!b.enabled()) return;
    guarded(log_, b, "OnEnable", [&] { b.onEnable(); });
    // The flag prevents a second entry when a behaviour is switched off and on again before its
    // Start.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

void Engine::behaviourDeactivated(Behaviour& b) {
    // Without Awake there was no OnEnable to undo, and teardownScene runs OnDisable itself.
    if (!b.awoken_ || inTeardown_) return;
    guarded(log_, b, "OnDisable", [&] { b.onDisable(); });
}

void Engine::objectDeactivated(GameObject& go) {
    // Routines end with the deactivation; delayed calls are not cancelled here, unlike on removal.
    for (auto& c : go.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_.stopRoutines(*b);
}

void Engine::runStarts() {
    // A Start may activate further behaviours; they queue for the next round and so start before
    // this frame's Update.
    while (!startQueue_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(startQueue_);
        for (Behaviour* b : batch) {
            // Cleared before the checks, so a behaviour skipped for being off can be queued again
            // when it is next activated.
            b->startQueued_ = false;
            if (b->started_ || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
            b->started_ = true;
            guarded(log_, *b, "Start", [&] { b->start(); });
        }
    }
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float realSeconds) {
    // Clears inFrame_ on every way out, including the early return without a scene and an
    // exception.
    struct Running {
        bool& on;
        explicit Running(bool& flag) : on(flag) { on = true; }
        ~Running() { on = false; }
    } running(inFrame_);
    // 1. A scene change requested during the last frame.
    if (pendingScene_) {
        // Taken out before the build, so that a scene requested by the new scene's Awake is kept
        // for the next frame.
        PendingScene p = std::move(*pendingScene_);
        pendingScene_.reset();
        auto scene = buildScene(p.name, p.index);
        if (scene) {
            enterScene(std::move(scene));
            if (p.progress) p.progress->isDone = true, p.progress->progress = 1.f;
        } else if (p.progress) {
            p.progress->failed = true;
        }
    }
    input_->beginFrame();
    for (auto& h : hooks_.beginFrame) h();

    // 2. Time.
    time_.frameSeconds = std::max(realSeconds, 0.f);
    // A frame of 0.5 s counts as 1/3 s here and, at time scale 0.5, as 1/6 s of game time, while
    // realtimeSinceStartup still advances by 0.5. Negative input counts as zero.
    time_.unscaledDeltaTime = std::min(std::max(realSeconds, 0.f), time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += std::max(realSeconds, 0.f);
    ++time_.frameCount;

    if (!scene_) {
        for (auto& h : hooks_.render) h();
        for (auto& h : hooks_.endFrame) h();
        return;
    }

    // 3. Start.
    runStarts();

    // 4. Fixed steps.
    int steps = takeFixedSteps(time_, time_.deltaTime, time_.maximumDeltaTime);
    // The cap is in game seconds: at time scale 2 a 1/3 s frame asks for 33 steps of 0.02, gets
    // 16, and the rest is dropped.
    if (steps > 0) {
        const float frameDelta = time_.deltaTime;
        // Game code reads deltaTime in FixedUpdate as well, so it holds the fixed step during the
        // loop and gets the frame's value back before Update.
        time_.deltaTime = time_.fixedDeltaTime;
        for (int s = 0; s < steps; ++s) {
            time_.inFixedStep = true;
            runHookPass(Hook::FixedUpdate, "FixedUpdate", [](Behaviour& b) { b.fixedUpdate(); });
            for (auto& h : hooks_.physicsStep) h(time_.fixedDeltaTime);
            time_.inFixedStep = false;
        }
        time_.deltaTime = frameDelta;
    }

    // 5. Update.
    runHookPass(Hook::Update, "Update", [](Behaviour& b) { b.update(); });

    // 6. Delayed calls, then routines.
    scheduler_.runDueCalls();
    scheduler_.runRoutines();

    // 7. LateUpdate.
    runHookPass(Hook::LateUpdate, "LateUpdate", [](Behaviour& b) { b.lateUpdate(); });

    // 8. Render, then the GUI pass, then the sound device catches up with the sources.
    for (auto& h : hooks_.render) h();
    for (auto& h : hooks_.guiPassBegin) h();
    inGuiPass_ = true;
    runHookPass(Hook::Gui, "OnGUI", [](Behaviour& b) { b.onGUI(); });
    inGuiPass_ = false;
    for (auto& h : hooks_.guiPassEnd) h();
    for (auto& h : hooks_.sound) h();
    for (auto& h : hooks_.endFrame) h();

    // 9. Removal.
    removeMarked();
}

void Engine::quit() {
    if (quitRequested_) return;
    if (scene_) {
        // Walks a copy, as a hook may add behaviours to the scene's list.
        for (Behaviour* b : std::vector<Behaviour*>(scene_->behaviours))
            if (b && b->awoken_ && b->gameObject().activeInHierarchy())
                guarded(log_, *b, "OnApplicationQuit", [&] { b->onApplicationQuit(); });
    }
    teardownScene();
    // Saved after the teardown, so whatever OnDisable and OnDestroy wrote is included. The
    // built-in memory store is not saved.
    if (store_ != memoryStore_.get()) store_->save();
    settings_->saveIfChanged();
    quitRequested_ = true;
}

void Engine::focusChanged(bool focused) {
    if (scene_) {
        for (Behaviour* b : std::vector<Behaviour*>(scene_->behaviours))
            if (b && b->awoken_ && b->gameObject().activeInHierarchy())
                guarded(log_, *b, "OnApplicationFocus", [&] { b->onApplicationFocus(focused); });
    }
    if (!focused && store_ != memoryStore_.get()) store_->save();
    if (!focused) settings_->saveIfChanged();
    // Copied so that a hook may change the list while it is being walked.
    for (auto& hook : std::vector(hooks_.focusChanged)) hook(focused);
}

} // namespace engine
