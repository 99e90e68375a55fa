#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref can point at. Each object owns a life token; a Ref watches it, so a reference to a
// removed object reads as absent instead of dangling. Copies get a fresh token of their own.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> lifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

// A weak reference to a game object or component: get() is null once the target has been removed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->lifeToken();
    }
    template <typename U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

} // namespace engine
