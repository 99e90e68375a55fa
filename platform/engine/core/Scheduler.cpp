/*
 * Runs delayed calls and coroutine routines against the engine's clock. New calls are appended to
 * `incoming_`; runDueCalls merges them into the sorted `queue_` and runs those at its front that
 * are due. Routines run at once when started, and runRoutines resumes them once their wait is
 * over. Cancelling and stopping only set flags, so code run from inside a pass can use them
 * without moving the entries being walked; entries are erased at the end of a pass.
 */
#include "Scheduler.h"

#include "Engine.h"

#include <algorithm>

namespace engine {

namespace {

// Game time that counts as "reached": sums of frame times land a hair short of a due time.
constexpr double kTimeSlack = 1e-6;

} // namespace

Scheduler::~Scheduler() { clear(); }

// ---------------------------------------------------------------- delayed calls

void Scheduler::add(double delay, std::variant<OperationCall, EngineCall> call) {
    // A negative delay counts as zero. The sequence number keeps calls with equal due times in
    // scheduling order.
    incoming_.push_back(DelayedCall{engine_.time().time + std::max(0.0, delay), nextSeq_++, std::move(call)});
}

void Scheduler::schedule(Behaviour& owner, const std::string& operation, double delay, double repeat) {
    const TypeInfo* info = owner.typeInfo();
    if (!info || !info->findOp(operation)) {
        engine_.log().errorf("Invoke: {} on '{}' has no operation '{}'", owner.typeName(), owner.gameObject().name,
                             operation);
        return;
    }
    // The owner is stored twice: the Ref tells whether it still exists, the plain pointer is only
    // compared.
    add(delay, OperationCall{&owner, &owner, operation, repeat});
}

void Scheduler::scheduleEngineCall(GameObject* owner, double delay, std::function<void()> fn) {
    // An empty Ref alone could not tell a call that never had an owner from one whose owner is
    // gone, so that is recorded here.
    add(delay, EngineCall{owner, owner != nullptr, std::move(fn)});
}

template <typename F>
void Scheduler::forEachCall(F f) {
    // Calls added since the last pass are still in `incoming_`, so both lists must be visited.
    for (auto* list : {&queue_, &incoming_})
        for (DelayedCall& d : *list)
            if (!d.done) f(d);
}

void Scheduler::cancel(const Behaviour& owner, const std::string* operation) {
    forEachCall([&](DelayedCall& d) {
        auto* op = std::get_if<OperationCall>(&d.call);
        // A repeating operation can cancel itself while it runs: its next call is already in
        // `incoming_` and is found here.
        if (op && op->ownerKey == &owner && (!operation || op->operation == *operation)) d.done = true;
    });
}

bool Scheduler::isScheduled(const Behaviour& owner, const std::string& operation) const {
    for (auto* list : {&queue_, &incoming_})
        for (const DelayedCall& d : *list) {
            auto* op = std::get_if<OperationCall>(&d.call);
            if (!d.done && op && op->ownerKey == &owner && op->operation == operation && op->owner) return true;
        }
    return false;
}

void Scheduler::objectRemoved(const GameObject& object) {
    forEachCall([&](DelayedCall& d) {
        auto* call = std::get_if<EngineCall>(&d.call);
        // Calls without an owner are left alone, and so are behaviour operations, which
        // runDueCalls skips once their owner is gone.
        if (call && call->hasOwner && call->owner.get() == &object) d.done = true;
    });
}

void Scheduler::runDueCalls() {
    auto byDue = [](const DelayedCall& a, const DelayedCall& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; };
    if (!incoming_.empty()) {
        std::erase_if(incoming_, [](const DelayedCall& d) { return d.done; });
        std::stable_sort(incoming_.begin(), incoming_.end(), byDue);
        // An offset rather than an iterator, because the insert below may reallocate the queue.
        const auto middle = static_cast<std::ptrdiff_t>(queue_.size());
        queue_.insert(queue_.end(), std::make_move_iterator(incoming_.begin()), std::make_move_iterator(incoming_.end()));
        incoming_.clear();
        // Both halves are sorted by now, so a merge restores the order without sorting the whole
        // queue.
        std::inplace_merge(queue_.begin(), queue_.begin() + middle, queue_.end(), byDue);
    }
    // Ten frames of 0.1 s add up to 0.9999999999999999; with the slack, a call due at 1.0 still
    // runs in that frame.
    const double now = engine_.time().time + kTimeSlack;
    size_t due = 0;
    while (due < queue_.size() && queue_[due].due <= now) ++due;
    if (due == 0) return;
    // The calls may schedule (into `incoming_`), cancel (flags) or tear the scene down (clear), never move the queue.
    const unsigned clears = clears_;
    // After a clear() the queue is empty and `i` no longer points at anything, so the counter is
    // compared before the next entry is touched.
    for (size_t i = 0; i < due && clears == clears_; ++i) {
        DelayedCall& d = queue_[i];
        if (d.done) continue;
        // Marked before it runs, so the call no longer counts as scheduled while its own code is
        // executing.
        d.done = true;
        if (auto* call = std::get_if<EngineCall>(&d.call)) {
            if (call->hasOwner && !call->owner) continue;
            // Run from a copy, because the call may clear the scheduler and destroy the queued
            // function. The operation name below is copied for the same reason.
            auto fn = call->fn;
            fn();
            continue;
        }
        auto& op = std::get<OperationCall>(d.call);
        Behaviour* b = op.owner.get();
        if (!b) continue;
        std::string operation = op.operation;
        if (op.repeat >= 0.0) {
            // The next due time counts from the previous one, not from now, so repeats do not
            // drift: due at 1.0, repeated every 0.5 and run at 1.02, it is next due at 1.5. It
            // goes to `incoming_`, so even a repeat of 0 runs once per pass.
            incoming_.push_back(DelayedCall{d.due + std::max(op.repeat, 1e-4), nextSeq_++, op});
        }
        engine_.callOperation(*b, operation);
    }
    std::erase_if(queue_, [](const DelayedCall& d) { return d.done; });
}

// ---------------------------------------------------------------- routines

void Scheduler::startRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = routine.release();
    entry->owner = &owner;
    entry->ownerKey = &owner;
    // Stays valid if the routine's body starts more routines and the vector grows, since the
    // entries live on the heap.
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    resume(*raw);
}

void Scheduler::resume(RoutineEntry& e) {
    Time& time = engine_.time();
    // Keeps dropStoppedRoutines from destroying the coroutine while its body is executing.
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& promise = e.handle.promise();
    if (promise.error) {
        try {
            // Rethrown just to get at the message; the error ends this routine and does not reach
            // the caller.
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            engine_.log().errorf("A routine of {} failed: {}", e.owner ? e.owner->typeName() : std::string("?"), ex.what());
        } catch (...) {
            engine_.log().error("A routine failed");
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
    e.waitFrame = time.frameCount;
    if (e.wait.kind == Wait::Kind::GameSeconds) {
        // A wait of zero or less still gives up the rest of this frame.
        if (e.wait.seconds <= 0.0) e.wait.kind = Wait::Kind::NextFrame;
        e.resumeAt = time.time + e.wait.seconds;
    } else if (e.wait.kind == Wait::Kind::RealSeconds) {
        e.resumeAt = time.realtimeSinceStartup + e.wait.seconds;
    }
}

void Scheduler::runRoutines() {
    const Time& time = engine_.time();
    // Indexed, with the size read anew, because a resumed routine may start others. Those have
    // waited in this frame already, so the check below skips them.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead || e.waitFrame >= time.frameCount) continue;
        if (!e.owner) {
            e.dead = true;
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
        case Wait::Kind::NextFrame: ready = true; break;
        case Wait::Kind::GameSeconds: ready = time.time + kTimeSlack >= e.resumeAt; break;
        case Wait::Kind::RealSeconds: ready = time.realtimeSinceStartup + kTimeSlack >= e.resumeAt; break;
        }
        if (ready) resume(*routines_[i]);
    }
    dropStoppedRoutines();
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    // Matched by key, so routines whose owner is already gone are found too. The coroutines are
    // freed later, by dropStoppedRoutines.
    for (auto& r : routines_)
        if (r->ownerKey == &owner) r->dead = true;
}

int Scheduler::waitingCallCount() const {
    int n = 0;
    for (const auto* list : {&queue_, &incoming_})
        for (const DelayedCall& c : *list)
            if (!c.done) ++n;
    return n;
}

int Scheduler::liveRoutineCount() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r->dead) ++n;
    return n;
}

void Scheduler::dropStoppedRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        // A routine stopped from within its own body is kept for a later sweep.
        if (!r->dead || r->running) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
}

void Scheduler::clear() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    queue_.clear();
    incoming_.clear();
    // Tells a runDueCalls in progress to stop its loop.
    ++clears_;
}

} // namespace engine
