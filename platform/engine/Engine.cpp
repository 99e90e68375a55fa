/*
 * Runs the game: it owns the current scene, drives its behaviours through a fixed order of hooks
 * each frame, and carries out delayed calls, routines, scene changes and removals. Work that would
 * disturb lists in use is recorded first and done at a set point: scene requests at the start of a
 * frame, first Start calls before the fixed steps, removals at its end. Objects enter play by one
 * path, whether loaded or copied: activity is settled, behaviours are registered, components are
 * attached, then Awake and OnEnable run. Exceptions from hooks and operations are logged, so one
 * failing behaviour does not stop the others.
 */
#include "Engine.h"

#include "Audio.h"
#include "EngineTypes.h"
#include "Gui.h"
#include "Input.h"
#include "MathConventions.h"
#include "SceneLoader.h"
#include "Store.h"
#include "UiPointer.h"

#include <algorithm>
#include <fstream>

namespace engine {

// One delayed call, either a named operation on a behaviour or an engine function in fn. seq
// identifies the entry and breaks ties between equal due times. Entries are cancelled by flag and
// erased at the end of a pass, so a running pass keeps its footing.
struct Engine::Scheduled {
    double due = 0.0;
    unsigned long long seq = 0;
    Ref<Behaviour> owner;        // a behaviour's delayed call
    // Only compared, never dereferenced, so it can match entries without asking whether the owner
    // still exists.
    const Behaviour* ownerKey = nullptr;
    std::string operation;
    // Negative means the call runs once; zero or more is the interval to the next run.
    double repeat = -1.0;
    Ref<GameObject> objectOwner;  // an engine call tied to an object (delayed removal)
    bool hasObjectOwner = false;
    std::function<void()> fn;
    bool cancelled = false;
};

// A started coroutine and what it waits for. Entries are held by pointer, so a reference to one
// stays good while routines_ grows during a resume. dead asks for destruction, which has to wait
// while running is set.
struct Engine::RoutineEntry {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    Wait wait;
    double resumeAt = 0.0;
    long long waitFrame = 0;
    bool dead = false;
    bool running = false;
};

namespace {

// Runs one hook; a failure inside game code is logged and the frame goes on.
template <typename F>
void guarded(Log& log, const Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log.errorf("{} on '{}' failed in {}: {}", c.typeName(), c.gameObject().name, hook, e.what());
    }
}

// Seconds of tolerance for rounding in summed frame times: a call due at 1.0 runs when the clock
// reads 0.9999995 instead of slipping to the next frame.
constexpr double kTimeSlack = 1e-6;

// Calls one per-frame hook on every started, enabled behaviour of an active object in the list. A behaviour whose
// hook turned out to be the empty default leaves the list (it is compacted after the pass; entries appended
// during the pass are visited too).
} // namespace

template <typename F>
void Engine::runHookPass(std::vector<Behaviour*>& list, unsigned bit, const char* hook, F call) {
    bool dropped = false;
    // The size is read again each turn because hooks may append to the list. Dropped entries
    // become null rather than being erased, which keeps the index on the right element.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        // Requiring started_ keeps a behaviour that was activated in mid-frame out of the passes
        // until its Start has been called.
        if ((b->hooks_ & bit) && b->started_ && b->enabled() && b->objectActive_)
            guarded(log_, *b, hook, [&] { call(*b); });
        if (!(b->hooks_ & bit)) {
            list[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase(list, nullptr);
}

namespace {

} // namespace

Engine::Engine(TypeRegistry& registry, Log& log) : registry_(registry), log_(log) {
    if (!registry_.engineTypesAdded) registerEngineTypes(registry_);
    input_ = std::make_unique<Input>();
    gui_ = std::make_unique<Gui>(*input_);
    uiPointer_ = std::make_unique<UiPointer>(*this);
    audio_ = std::make_unique<AudioSystem>();
    // The store without a path is the default. quit() and focusChanged() compare against it and
    // skip saving while it is in use.
    memoryStore_ = std::make_unique<Store>(std::filesystem::path(), log_);
    store_ = memoryStore_.get();
    assets_.addEngineDefaults();
}

Engine::~Engine() {
    teardownScene();
}

// ---------------------------------------------------------------- scenes

void Engine::setBuildList(std::vector<std::string> names, std::filesystem::path dataDir) {
    buildList_ = std::move(names);
    dataDir_ = std::move(dataDir);
}

bool Engine::loadBuildList(const std::filesystem::path& dataDir) {
    auto file = dataDir / "build.json";
    std::ifstream in(file);
    if (!in) {
        log_.errorf("{}: cannot open the scene list", file.string());
        return false;
    }
    try {
        Json j = Json::parse(in);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw std::runtime_error("expected {\"scenes\": [names...]}");
        std::vector<std::string> names;
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw std::runtime_error("every scene entry must be a name");
            names.push_back(s.get<std::string>());
        }
        // Reached only when each entry has proved to be a string, so a malformed file leaves the
        // previous list and folder in place.
        setBuildList(std::move(names), dataDir);
        return true;
    } catch (const std::exception& e) {
        log_.errorf("{}: {}", file.string(), e.what());
        return false;
    }
}

int Engine::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Only records the change; frame() carries it out at its next start, so the calling behaviour's
// scene is not torn down beneath it.
bool Engine::requestScene(int index, std::shared_ptr<AsyncLoad> progress) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        log_.errorf("Cannot load scene {}: there is no scene with that build index", index);
        if (progress) progress->failed = true;
        return false;
    }
    // One request is kept at a time. A later one replaces it, and whoever waits on the earlier
    // progress sees it fail rather than waiting forever.
    if (pendingScene_ && pendingScene_->progress) pendingScene_->progress->failed = true;
    pendingScene_ = PendingScene{buildList_[index], index, std::move(progress)};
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

// The progress object is returned even for a bad index, in which case requestScene has already
// marked it failed.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
    auto progress = std::make_shared<AsyncLoad>();
    requestScene(buildIndex, progress);
    return progress;
}

// Builds the scene without entering it. Callers tear the current scene down only after this
// succeeds, so a file that fails to load leaves the game where it was.
std::unique_ptr<Scene> Engine::buildScene(const std::string& name, int index) {
    std::string error;
    auto scene = loadSceneFile(*this, dataDir_ / (name + ".json"), error);
    if (!scene) {
        log_.error(error);
        return nullptr;
    }
    scene->name = name;
    scene->buildIndex = index;
    return scene;
}

// Unlike loadScene, this swaps scenes within the call, so objects of the current scene are gone
// when it returns true.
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
    scene_ = std::move(scene);
    // A separate list, because Awake may create objects and grow the scene's own list. Those
    // newcomers are activated by the calls that create them and need no turn here.
    std::vector<GameObject*> all;
    for (auto& go : scene_->objects()) all.push_back(go.get());
    for (GameObject* go : all) go->serial_ = ++serial_;
    for (GameObject* go : all)
        if (!go->transform().parent()) settleActivity(*go, true);
    // Each behaviour remembers its slot so that removeMarked can clear it without searching.
    for (size_t i = 0; i < scene_->behaviours.size(); ++i) scene_->behaviours[i]->listIndex_ = i;
    // Attaching is finished for the whole scene before the first Awake, so an Awake that reaches
    // for another object finds its components attached.
    for (GameObject* go : all) makeLive(*go);
    awakeObjects(all);
    for (auto& h : hooks_.sceneEntered) h(*scene_);
}

// An object is active only if it and its ancestors are. With an inactive parent, a child whose own
// flag is on still ends up inactive. The parent is settled first because the children read its
// result.
void Engine::settleActivity(GameObject& go, bool parentActive) {
    go.setHierarchyActive(parentActive && go.activeSelf_);
    for (Transform* c : go.transform().children()) settleActivity(c->gameObject(), go.activeInHierarchy_);
}

void Engine::makeLive(GameObject& go) {
    go.live_ = true;
    for (auto& c : go.components_) c->attached();
}

void Engine::awakeObjects(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) {
        if (!go->activeInHierarchy() || go->isMarkedForRemoval()) continue;
        // Copied out because Awake may add components to this object and change the container
        // being walked. Added behaviours are activated by adoptComponent, as the object is already
        // live.
        std::vector<Behaviour*> list;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
        for (Behaviour* b : list) behaviourActivated(*b);
    }
}

void Engine::teardownScene() {
    if (!scene_) return;
    // While this is set, behaviourDeactivated stays silent, so OnDisable is not called a second
    // time for behaviours handled in the loop below.
    inTeardown_ = true;
    for (auto& h : hooks_.sceneLeaving) h(*scene_);
    for (auto& go : scene_->objects()) {
        for (auto& c : go->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // A behaviour that never had Awake gets no OnDisable or OnDestroy either.
            if (!b || !b->awoken_) continue;
            if (b->enabled() && go->activeInHierarchy()) guarded(log_, *b, "OnDisable", [&] { b->onDisable(); });
            guarded(log_, *b, "OnDestroy", [&] { b->onDestroy(); });
        }
        for (auto& c : go->components_) c->detached();
        go->live_ = false;
    }
    // Coroutine frames are destroyed while the scene still exists, since their locals may refer to
    // its objects. The queues emptied next hold raw pointers and callbacks into the same scene.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    scheduled_.clear();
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

// How far this goes depends on the object. On a template, the behaviour is not registered with a
// scene. On an object not yet live, attaching and Awake are left to makeLive and awakeObjects. On
// a live object, both happen at once, Awake only if the object is active.
void Engine::adoptComponent(GameObject& go, Component& c) {
    registry_.stamp(c);
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b) b->objectActive_ = go.activeInHierarchy_;
    if (b && go.scene_ && !go.isTemplate_) {
        go.scene_->addBehaviour(b);
    }
    if (!go.live_) return;
    c.attached();
    if (b && go.activeInHierarchy()) behaviourActivated(*b);
}

// Copies in two passes. The first duplicates the tree and notes each original with its copy in the
// table; the second hands that table to fields with a remap function. They cannot be merged,
// because a field may refer to an object or component that is copied later.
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
            if (auto* b = dynamic_cast<Behaviour*>(dup.get())) {
                // The copy must not inherit how far the original has come: cleared flags give it
                // its own Awake and Start, and the full mask lets runHookPass find out anew which
                // hooks are empty.
                b->hooks_ = HookAll;
                b->awoken_ = b->started_ = b->startQueued_ = false;
            }
            table[c.get()] = dup.get();
            dup->owner_ = raw;
            raw->components_.push_back(std::move(dup));
        }
        for (Transform* child : src.transform_.children()) copy(child->gameObject(), &raw->transform_);
        return raw;
    };
    GameObject* root = copy(original, parent);
    for (GameObject* go : created)
        for (auto& c : go->components_)
            if (const TypeInfo* info = c->typeInfo())
                for (const FieldInfo* f : info->allFields())
                    if (f->remap) f->remap(c.get(), table);
    return root;
}

namespace {
// Lists the root first, then level by level: a root with children A and B, where A has a child C,
// gives root, A, B, C. Indexing is needed because the vector grows during the walk.
std::vector<GameObject*> subtree(GameObject& root) {
    std::vector<GameObject*> out{&root};
    for (size_t i = 0; i < out.size(); ++i)
        for (Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
    return out;
}
} // namespace

GameObject* Engine::instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    GameObject* root = cloneInto(original, nullptr);
    if (!root) return nullptr;
    if (parent) {
        // Read before the parent is linked, while the copy has no parent and its local pose is
        // also its world pose. These are the original's local values, whatever parent the original
        // itself has.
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

// Brings a finished copy into play. Activity and registration are settled for the whole subtree
// before anything is attached, and attaching is complete before the first Awake, as in enterScene.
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
    // Set before placeCopy, so Awake and OnEnable already see the final pose.
    root->transform().localPosition = position;
    root->transform().localRotation = rotation;
    return placeCopy(*root, true);
}

// Null or already marked objects are ignored. Without a delay the object is only marked and stays
// in the scene until the end of the frame, so pointers to it hold for the rest of the hooks.
void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->isMarkedForRemoval()) return;
    if (object->isTemplate()) {
        log_.errorf("'{}' is a template and cannot be removed", object->name);
        return;
    }
    if (delay > 0.f) {
        // Captured as a reference that can be tested, because the object may be removed by other
        // means before the delay is over.
        Ref<GameObject> ref(object);
        scheduleEngineCall(object, delay, [this, ref] {
            if (ref) markForRemoval(*ref.get());
        });
        return;
    }
    markForRemoval(*object);
}

void Engine::markForRemoval(GameObject& go) {
    for (GameObject* g : subtree(go)) {
        // A child destroyed earlier in the frame is already queued; skipping it keeps OnDestroy
        // from running twice.
        if (g->removalMarked_) continue;
        g->removalMarked_ = true;
        removalQueue_.push_back(g);
    }
}

void Engine::removeMarked() {
    bool removedAny = false;
    // OnDestroy may mark further objects. They land in the emptied queue and are handled by
    // another turn of this loop, within the same call.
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
                stopRoutines(*b);
                cancelScheduled(*b, nullptr);
                // The slot is nulled rather than erased so that the indices kept by other
                // behaviours stay correct until the sweep. The check guards against an index that
                // does not name this behaviour.
                if (b->listIndex_ < scene_->behaviours.size() && scene_->behaviours[b->listIndex_] == b)
                    scene_->behaviours[b->listIndex_] = nullptr;
                b->removed_ = true;
                removedAny = true;
                std::erase(startQueue_, b);
            }
            for (auto& c : go->components_) c->detached();
            for (auto& s : scheduled_)
                if (s.hasObjectOwner && s.objectOwner.get() == go) s.cancelled = true;
            go->live_ = false;
            // An object without behaviours (pieces, markers, empties) must be swept too.
            removedAny = true;
        }
    }
    // Routines and calls were only marked; drop them before their owners go.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
        // left for a later pass.
        if (!r->dead || r->running) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
    if (!removedAny) return;
    scene_->sweep();
    // Slots are numbered again after the sweep, so listIndex_ matches the list the next removal
    // will look at.
    for (size_t i = 0; i < scene_->behaviours.size(); ++i) scene_->behaviours[i]->listIndex_ = i;
}

// Returns the first match in scene order and passes over inactive objects, as the tag lookups do.
// An object marked for removal can still be found until the frame ends.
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

bool Engine::callOperation(Component& target, const std::string& operation, const OpArg& arg) {
    const TypeInfo* info = target.typeInfo();
    const OpInfo* op = info ? info->findOp(operation) : nullptr;
    if (!op) {
        log_.errorf("{} on '{}' has no operation '{}'", target.typeName(), target.gameObject().name, operation);
        return false;
    }
    OpArg value = arg;
    // Whole numbers are accepted where a float is wanted, so 3 becomes 3.0, but not the reverse:
    // 3.5 for an Int operation is refused.
    if (op->arg == ArgKind::Float && std::holds_alternative<int>(arg)) value = static_cast<float>(std::get<int>(arg));
    bool fits = true;
    switch (op->arg) {
    case ArgKind::None: break;
    case ArgKind::Int: fits = std::holds_alternative<int>(value); break;
    case ArgKind::Float: fits = std::holds_alternative<float>(value); break;
    case ArgKind::Text: fits = std::holds_alternative<std::string>(value); break;
    case ArgKind::Bool: fits = std::holds_alternative<bool>(value); break;
    case ArgKind::Object: fits = std::holds_alternative<GameObject*>(value) || std::holds_alternative<std::monostate>(value); break;
    }
    if (!fits) {
        log_.errorf("{}.{} takes {}", target.typeName(), operation, argKindName(op->arg));
        return false;
    }
    // An exception inside the operation is logged, and the result is still true: it tells that the
    // call was made, not that it succeeded.
    guarded(log_, target, operation.c_str(), [&] { op->call(target, value); });
    return true;
}

// ---------------------------------------------------------------- delayed calls and routines

void Engine::schedule(Behaviour& owner, const std::string& operation, double delay, double repeat) {
    // The name is checked now, so a wrong one is reported where it was scheduled and not when it
    // falls due.
    const TypeInfo* info = owner.typeInfo();
    if (!info || !info->findOp(operation)) {
        log_.errorf("Invoke: {} on '{}' has no operation '{}'", owner.typeName(), owner.gameObject().name, operation);
        return;
    }
    Scheduled s;
    s.due = time_.time + std::max(0.0, delay);
    s.seq = scheduleSeq_++;
    s.owner = &owner;
    s.ownerKey = &owner;
    s.operation = operation;
    s.repeat = repeat;
    scheduled_.push_back(std::move(s));
}

void Engine::scheduleEngineCall(GameObject* owner, double delay, std::function<void()> fn) {
    Scheduled s;
    s.due = time_.time + std::max(0.0, delay);
    s.seq = scheduleSeq_++;
    // Tells a call that never had an owner, which should run, from one whose owner has gone, which
    // should be dropped.
    s.hasObjectOwner = owner != nullptr;
    s.objectOwner = owner;
    s.fn = std::move(fn);
    scheduled_.push_back(std::move(s));
}

// A null operation cancels everything of this owner. Entries are flagged, not erased, since this
// may be called from inside runDelayedCalls, which tests the flag before each call.
void Engine::cancelScheduled(Behaviour& owner, const std::string* operation) {
    for (auto& s : scheduled_)
        if (s.ownerKey == &owner && (!operation || s.operation == *operation)) s.cancelled = true;
}

bool Engine::isScheduled(const Behaviour& owner, const std::string& operation) const {
    for (auto& s : scheduled_)
        if (!s.cancelled && s.ownerKey == &owner && s.operation == operation && s.owner) return true;
    return false;
}

void Engine::runDelayedCalls() {
    if (scheduled_.empty()) return;
    const unsigned long long limit = scheduleSeq_;
    const double now = time_.time + kTimeSlack;
    // The due calls are gathered before the first one runs, so whatever they schedule waits for a
    // later frame. Sorting pairs orders them by due time, then by order of scheduling.
    std::vector<std::pair<double, unsigned long long>> due;
    for (auto& s : scheduled_)
        if (!s.cancelled && s.seq < limit && s.due <= now) due.emplace_back(s.due, s.seq);
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    for (auto [when, seq] : due) {
        // The list may grow while calls run: look the entry up by its number each time.
        auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [seq = seq](const Scheduled& s) { return s.seq == seq; });
        if (it == scheduled_.end() || it->cancelled) continue;
        it->cancelled = true;  // taken
        if (it->fn) {
            if (it->hasObjectOwner && !it->objectOwner) continue;
            // Copied because the function may itself schedule calls and grow the list, after which
            // the iterator can no longer be relied on.
            auto fn = it->fn;
            fn();
            continue;
        }
        Behaviour* b = it->owner.get();
        if (!b) continue;
        std::string op = it->operation;
        double repeat = it->repeat;
        // The next run is queued before the operation is called, so an operation that cancels
        // itself also stops its repetition.
        if (repeat >= 0.0) {
            Scheduled next = *it;
            // The entry was flagged as taken above, and its copy carries that flag.
            next.cancelled = false;
            // Counted from the planned time, not the actual one, so frame times do not add up to
            // drift: due at 2.0, repeated every 0.5 and run at 2.03, it is next due at 2.5. The
            // minimum keeps an interval of zero moving forward.
            next.due = when + std::max(repeat, 1e-4);
            next.seq = scheduleSeq_++;
            scheduled_.push_back(std::move(next));
        }
        callOperation(*b, op);
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
}

// The routine runs at once, inside this call, up to its first wait. It is listed before that, so a
// stopRoutines call from its own body finds it.
void Engine::startRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = routine.release();
    entry->owner = &owner;
    entry->ownerKey = &owner;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    resumeRoutine(*raw);
}

void Engine::resumeRoutine(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& promise = e.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            log_.errorf("A routine of {} failed: {}", e.owner ? e.owner->typeName() : std::string("?"), ex.what());
        } catch (...) {
            log_.error("A routine failed");
        }
        promise.error = nullptr;
        e.dead = true;
        return;
    }
    if (e.handle.done()) {
        e.dead = true;
        return;
    }
    e.wait = promise.wait;
    // Remembered so that runRoutines does not resume the routine again in the frame in which it
    // suspended.
    e.waitFrame = time_.frameCount;
    if (e.wait.kind == Wait::Kind::GameSeconds) {
        // A wait of zero or less still gives up the rest of this frame.
        if (e.wait.seconds <= 0.0) e.wait.kind = Wait::Kind::NextFrame;
        // Measured on game time, so the wait stretches with a slower time scale and stands still
        // at zero; the real-time branch below is unaffected. Half a second begun at 2.0 ends in
        // the first frame to reach 2.5.
        e.resumeAt = time_.time + e.wait.seconds;
    } else if (e.wait.kind == Wait::Kind::RealSeconds) {
        e.resumeAt = time_.realtimeSinceStartup + e.wait.seconds;
    }
}

void Engine::runRoutines() {
    // Routines started by others during this pass are reached too, but the frame check turns them
    // away until the next frame.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead || e.waitFrame >= time_.frameCount) continue;
        if (!e.owner) {
            e.dead = true;
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
        case Wait::Kind::NextFrame: ready = true; break;
        case Wait::Kind::GameSeconds: ready = time_.time + kTimeSlack >= e.resumeAt; break;
        case Wait::Kind::RealSeconds: ready = time_.realtimeSinceStartup + kTimeSlack >= e.resumeAt; break;
        }
        if (ready) resumeRoutine(*routines_[i]);
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        if (!r->dead || r->running) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
}

// Only marks, since a routine may stop its owner's routines, itself included. It then runs on to
// its next suspension and is destroyed in a later clean-up.
void Engine::stopRoutines(Behaviour& owner) {
    for (auto& r : routines_)
        if (r->ownerKey == &owner) r->dead = true;
}

int Engine::liveRoutineCount() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r->dead) ++n;
    return n;
}

// ---------------------------------------------------------------- activity

void Engine::behaviourActivated(Behaviour& b) {
    if (!b.awoken_) {
        // Set before the call, so a nested activation from within Awake cannot run Awake again.
        b.awoken_ = true;
        guarded(log_, b, "Awake", [&] { b.awake(); });
        // Awake may have switched things off again.
        if (!b.gameObject().activeInHierarchy()) return;
    }
    // Awake runs even for a disabled behaviour; OnEnable and the queueing of Start wait until it
    // is enabled.
    if (!b.enabled()) return;
    guarded(log_, b, "OnEnable", [&] { b.onEnable(); });
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

void Engine::behaviourDeactivated(Behaviour& b) {
    if (!b.awoken_ || inTeardown_) return;
    guarded(log_, b, "OnDisable", [&] { b.onDisable(); });
}

// Deactivating the object ends its routines, while calls made through schedule stay due. Disabling
// a single behaviour goes through behaviourDeactivated, which stops neither.
void Engine::objectDeactivated(GameObject& go) {
    for (auto& c : go.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) stopRoutines(*b);
}

void Engine::runStarts() {
    // A Start that activates other behaviours refills the queue, and the loop serves them in the
    // same frame.
    while (!startQueue_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(startQueue_);
        for (Behaviour* b : batch) {
            // Cleared before the checks, so a behaviour skipped for being disabled or inactive can
            // be queued again when it is next activated.
            b->startQueued_ = false;
            if (b->started_ || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
            b->started_ = true;
            guarded(log_, *b, "Start", [&] { b->start(); });
        }
    }
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float realSeconds) {
    // 1. A scene change requested during the last frame.
    if (pendingScene_) {
        PendingScene p = std::move(*pendingScene_);
        // Cleared before the scene is entered, so a request made by an Awake in the new scene
        // survives for the next frame.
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
    time_.unscaledDeltaTime = std::min(std::max(realSeconds, 0.f), time_.maximumDeltaTime);
    // The frame time is capped first, then scaled. A stall of 2 s with a maximum of 0.1 and a time
    // scale of 0.5 moves game time by 0.05, while the real-time clock below takes the full 2 s.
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
    if (steps > 0) {
        const float frameDelta = time_.deltaTime;
        // Hooks read deltaTime, so it holds the fixed step during these passes and is put back
        // before Update.
        time_.deltaTime = time_.fixedDeltaTime;
        for (int s = 0; s < steps; ++s) {
            time_.inFixedStep = true;
            runHookPass(scene_->hookLists[1], HookFixedUpdate, "FixedUpdate", [](Behaviour& b) { b.fixedUpdate(); });
            for (auto& h : hooks_.physicsStep) h(time_.fixedDeltaTime);
            time_.inFixedStep = false;
        }
        time_.deltaTime = frameDelta;
    }

    // 5. Update.
    runHookPass(scene_->hookLists[0], HookUpdate, "Update", [](Behaviour& b) { b.update(); });

    // 6. Delayed calls, then routines.
    runDelayedCalls();
    runRoutines();

    // 7. LateUpdate.
    runHookPass(scene_->hookLists[2], HookLateUpdate, "LateUpdate", [](Behaviour& b) { b.lateUpdate(); });

    // 8. Render, then the GUI pass, then the sound device catches up with the sources.
    for (auto& h : hooks_.render) h();
    gui_->beginPass();
    runHookPass(scene_->hookLists[3], HookGui, "OnGUI", [](Behaviour& b) { b.onGUI(); });
    gui_->endPass();
    audio_->update();
    for (auto& h : hooks_.endFrame) h();

    // 9. Removal.
    removeMarked();
}

// Behaviours hear of the quit while the scene is whole, then it is torn down, and only then is the
// store saved, so values written in OnDisable or OnDestroy are included. A repeated call after
// completion does nothing.
void Engine::quit() {
    if (quitRequested_) return;
    if (scene_) {
        for (Behaviour* b : std::vector<Behaviour*>(scene_->behaviours))
            if (b && b->awoken_ && b->gameObject().activeInHierarchy())
                guarded(log_, *b, "OnApplicationQuit", [&] { b->onApplicationQuit(); });
    }
    teardownScene();
    if (store_ != memoryStore_.get()) store_->save();
    quitRequested_ = true;
}

void Engine::focusChanged(bool focused) {
    if (scene_) {
        // Walks a copy, since a hook may create objects and grow the scene's list.
        for (Behaviour* b : std::vector<Behaviour*>(scene_->behaviours))
            if (b && b->awoken_ && b->gameObject().activeInHierarchy())
                guarded(log_, *b, "OnApplicationFocus", [&] { b->onApplicationFocus(focused); });
    }
    if (!focused && store_ != memoryStore_.get()) store_->save();
}

} // namespace engine
