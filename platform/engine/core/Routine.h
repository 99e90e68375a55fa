#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// What a routine waits for before it resumes.
struct Wait {
    enum class Kind { GameSeconds, RealSeconds, NextFrame };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
};

// Seconds of game time (stretches in slow motion, stands still at time scale 0); 0 means the next frame.
inline Wait waitSeconds(double seconds) { return {Wait::Kind::GameSeconds, seconds}; }
// Seconds of real time, whatever the time scale.
inline Wait waitRealSeconds(double seconds) { return {Wait::Kind::RealSeconds, seconds}; }
inline Wait nextFrame() { return {Wait::Kind::NextFrame, 0.0}; }

// A routine: a coroutine owned by a behaviour, written as `Routine Foo() { ...; co_await waitSeconds(2); ... }`.
// It does nothing until started with Behaviour::startRoutine.
class Routine {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(Wait w) {
            wait = w;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the routine runner.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

} // namespace engine
