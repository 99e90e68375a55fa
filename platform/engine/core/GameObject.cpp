/*
 * Keeps a game object's components, its links in the hierarchy and its activity, and passes the
 * behaviours' timing and logging requests on to the engine. Activity flows downwards: a change to
 * an object's own flag is combined with its parent's state, stored, reported to the engine if the
 * object is live, then carried to the children. Cached activity must be settled before the engine
 * is told, since the hooks may read it.
 */
#include "GameObject.h"

#include "Engine.h"
#include "TypeRegistry.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {}

GameObject::~GameObject() {
    // Components go first (in reverse), then the links of the hierarchy.
    while (!components_.empty()) components_.pop_back();
    // Without this the parent would keep a pointer to a destroyed transform. Children are only
    // detached, not destroyed.
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
}

// The owner is set before the engine adopts the component, because transform() and engine() go
// through it.
Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->objectsChanged();
    engine_->adoptComponent(*this, *raw);
    return raw;
}

Component* GameObject::findComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (type.isInstance(*c)) return c.get();
    return nullptr;
}

// Outside a scene only the flag is recorded. A root counts as having an active parent.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_) return;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ != nullptr && !isTemplate_;
    bool was = activeInHierarchy_;
    // The children depend on this object only through this result, so an unchanged one ends the
    // walk. Example: setActive(true) under an inactive parent gives false again, and only the flag
    // is kept.
    if (now == was) {
        return;
    }
    setHierarchyActive(now);
    if (live_) {
        if (!now) engine_->objectDeactivated(*this);
        for (auto& c : components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Activation is reported for disabled behaviours too, deactivation only for
                // enabled ones.
                if (now) engine_->behaviourActivated(*b);
                else if (b->enabled()) engine_->behaviourDeactivated(*b);
            }
    }
    // Walks a copy, as hooks run on the way down may change the list of children.
    for (Transform* child : std::vector<Transform*>(transform_.children())) child->gameObject().refreshActive(now);
}

void GameObject::setHierarchyActive(bool on) {
    activeInHierarchy_ = on;
    if (scene_) scene_->objectsChanged();
    for (auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->objectActive_ = on;
}

void GameObject::collectDescendants(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : transform_.children()) child->gameObject().collectDescendants(out);
}

void GameObject::sendMessageUpwards(const std::string& operation, const OpArg& arg) {
    for (Transform* t = &transform_; t; t = t->parent()) {
        GameObject& go = t->gameObject();
        // The starting object receives the message even when inactive; inactive ancestors are
        // skipped, but the walk continues above them.
        if (t != &transform_ && !go.activeInHierarchy()) continue;
        for (auto& c : std::vector<Component*>([&] {
                 std::vector<Component*> v;
                 for (auto& p : go.components_) v.push_back(p.get());
                 return v;
             }())) {
            const TypeInfo* info = c->typeInfo();
            // Checking first avoids the line callOperation logs for a missing operation.
            if (info && info->findOp(operation)) engine_->callOperation(*c, operation, arg);
        }
    }
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

std::string Component::typeName() const {
    return type_ ? type_->name : std::string(typeid(*this).name());
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject& go = gameObject();
    // On an inactive or not yet live object only the flag changes.
    if (!go.activeInHierarchy() || !go.engine().isLive(go)) return;
    if (on) go.engine().behaviourActivated(*this);
    else go.engine().behaviourDeactivated(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::invoke(const std::string& operation, float delaySeconds) {
    engine().scheduler().schedule(*this, operation, delaySeconds);
}
void Behaviour::invokeRepeating(const std::string& operation, float delaySeconds, float repeatSeconds) {
    engine().scheduler().schedule(*this, operation, delaySeconds, repeatSeconds);
}
void Behaviour::cancelInvoke() { engine().scheduler().cancel(*this, nullptr); }
void Behaviour::cancelInvoke(const std::string& operation) { engine().scheduler().cancel(*this, &operation); }
bool Behaviour::isInvoking(const std::string& operation) const { return engine().scheduler().isScheduled(*this, operation); }
void Behaviour::startRoutine(Routine routine) { engine().scheduler().startRoutine(*this, std::move(routine)); }
void Behaviour::stopAllRoutines() { engine().scheduler().stopRoutines(*this); }

void Behaviour::logAbout(LogLevel level, std::string_view text) const {
    // A type Door on object Gate with text "stuck" logs: Door on 'Gate': stuck
    engine().log().write(level, fmt::format("{} on '{}': {}", typeName(), gameObject().name, text));
}

} // namespace engine
