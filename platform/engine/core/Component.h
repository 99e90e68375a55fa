#pragma once

#include "engine/base/Log.h"
#include "Object.h"
#include "Routine.h"

#include <cstddef>
#include <string>

namespace engine {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;
class Collider;
struct Collision;

// Anything attached to a game object: behaviours and the engine's own components (renderer, colliders, ...).
class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    // The registered type, or null for a component type nobody registered.
    const TypeInfo* typeInfo() const { return type_; }
    std::string typeName() const;

    // Called when the component enters the running world: its scene became the active one, its object was
    // instantiated, or it was added in code to a live object. Engine components join their systems here
    // (fields are set by then).
    virtual void attached() {}
    // Called once when the component leaves the running world (removal or scene change).
    virtual void detached() {}
    // One of the game's own on-screen controls (a touch button or stick drawn as UI): presses on its element go
    // to the game, not the interface.
    virtual bool isScreenControl() const { return false; }

private:
    friend class GameObject;
    friend class TypeRegistry;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

// The per-frame hooks a behaviour may do without. Each has its own list in the scene, indexed by this
// enumeration; a hook the class does not override takes the behaviour off its list the first time it runs, so
// the frame stops calling it (an object with nothing to do costs next to nothing).
enum class Hook : unsigned { Update, FixedUpdate, LateUpdate, Gui };
inline constexpr size_t hookCount = 4;

// A component with game logic. The engine calls the hooks at the moments the frame order fixes.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Enabling or disabling runs OnEnable / OnDisable when the object is active in the hierarchy.
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() { dropHook(Hook::Update); }
    virtual void fixedUpdate() { dropHook(Hook::FixedUpdate); }
    virtual void lateUpdate() { dropHook(Hook::LateUpdate); }
    virtual void onGUI() { dropHook(Hook::Gui); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

    // Delayed calls of a registered operation of this behaviour, by name, in seconds of game time.
    void invoke(const std::string& operation, float delaySeconds);
    void invokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds);
    void cancelInvoke();
    void cancelInvoke(const std::string& operation);
    bool isInvoking(const std::string& operation) const;
    // Starts a routine owned by this behaviour: its body runs at once up to its first wait.
    void startRoutine(Routine routine);
    // Stops the routines this behaviour started (only this behaviour's).
    void stopAllRoutines();

    // One line about this behaviour in the engine's log, always as "TYPE on 'OBJECT': " then the text: the
    // game's errors (a missing scene object, bad data) read alike whoever writes them.
    template <typename... Args>
    void logError(fmt::format_string<Args...> f, Args&&... args) const {
        logAbout(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void logWarning(fmt::format_string<Args...> f, Args&&... args) const {
        logAbout(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }

    // Sets the flag while the object is being built (no hooks run).
    void initEnabled(bool on) { enabled_ = on; }

private:
    void logAbout(LogLevel level, std::string_view text) const;

    static constexpr unsigned allHooks = (1u << hookCount) - 1;
    static constexpr unsigned hookBit(Hook h) { return 1u << static_cast<unsigned>(h); }
    bool hasHook(Hook h) const { return (hooks_ & hookBit(h)) != 0; }
    void dropHook(Hook h) { hooks_ &= ~hookBit(h); }
    // A copy begins its own life: not awoken, not started, every hook possible.
    void resetLifecycle() {
        hooks_ = allHooks;
        awoken_ = started_ = startQueued_ = false;
    }

    bool enabled_ = true;
    // The engine's bookkeeping of the lifecycle.
    unsigned hooks_ = allHooks;  // the hooks it may still override
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;  // its object was removed; swept from the scene's lists this frame
    bool objectActive_ = false;  // mirrors its object's activeInHierarchy, so the frame need not visit the object
    bool startQueued_ = false;
    size_t listIndex_ = 0;  // place in the scene's behaviour list

    friend class Engine;
    friend class GameObject;
    friend class Scene;
    friend class SceneLoader;
    friend class TypeRegistry;
};

} // namespace engine
