#pragma once

#include "Object.h"
#include "Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;
class Engine;
class GameObject;

// The delayed calls and routines of the running scene, in game time. The frame runs the due calls and then the
// routines whose wait is over (step 6); a scene change drops them all; removing an object drops its own.
class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls the behaviour's registered operation `operation` after `delay` seconds of game time, then every
    // `repeat` seconds when repeat >= 0. An operation the type does not have is logged and nothing is scheduled.
    void schedule(Behaviour& owner, const std::string& operation, double delay, double repeat = -1.0);
    // Calls `fn` after `delay` seconds of game time; dropped if `owner` (when given) is removed first.
    void scheduleEngineCall(GameObject* owner, double delay, std::function<void()> fn);
    // Drops the behaviour's delayed calls of `operation`, or all of them when it is null.
    void cancel(const Behaviour& owner, const std::string* operation);
    bool isScheduled(const Behaviour& owner, const std::string& operation) const;

    // Runs the routine's body at once, up to its first wait.
    void startRoutine(Behaviour& owner, Routine routine);
    // Stops the routines the behaviour started (they end before the next resume).
    void stopRoutines(const Behaviour& owner);
    int liveRoutineCount() const;
    // Delayed calls waiting to run (not yet run nor cancelled).
    int waitingCallCount() const;

    // Frame step 6: due calls, earliest first, then in scheduling order (a call scheduled by this pass waits for
    // a later frame); then routines whose wait is over (never in the frame in which they waited).
    void runDueCalls();
    void runRoutines();

    // The object is being removed: its engine calls are dropped.
    void objectRemoved(const GameObject& object);
    // Frees the routines that were stopped (the removal step calls it before their owners go).
    void dropStoppedRoutines();
    // Everything goes (the scene is torn down).
    void clear();

private:
    // A registered operation of a behaviour, by name.
    struct OperationCall {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey = nullptr;  // matches the owner after its removal too
        std::string operation;
        double repeat = -1.0;  // seconds between repeats; < 0: once
    };
    // An engine call, possibly tied to an object (a timed removal).
    struct EngineCall {
        Ref<GameObject> owner;
        bool hasOwner = false;
        std::function<void()> fn;
    };
    struct DelayedCall {
        double due = 0.0;
        unsigned long long seq = 0;
        std::variant<OperationCall, EngineCall> call;
        bool done = false;  // ran or cancelled; swept after the pass
    };
    struct RoutineEntry {
        Routine::Handle handle;
        Ref<Behaviour> owner;
        const Behaviour* ownerKey = nullptr;
        Wait wait;
        double resumeAt = 0.0;   // game or real seconds, by the kind of wait
        long long waitFrame = 0;  // the frame it waited in; it never resumes in that frame
        bool dead = false;
        bool running = false;
    };

    void add(double delay, std::variant<OperationCall, EngineCall> call);
    void resume(RoutineEntry& entry);
    template <typename F>
    void forEachCall(F f);

    Engine& engine_;
    // Sorted by (due, seq); entries are only appended to `incoming_`, which joins it at the start of a pass, so
    // the pass walks it front to back without searching.
    std::vector<DelayedCall> queue_;
    std::vector<DelayedCall> incoming_;
    unsigned long long nextSeq_ = 0;
    unsigned clears_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
};

} // namespace engine
