// Routine.cpp: the coroutine machinery and the per-frame routine scheduler.
#include "engine/Routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/Component.h"
#include "engine/Services.h"

namespace engine {

namespace {
// Not owned: SetCurrent stores whatever it is given, and the destructor clears it only if it still
// points to the scheduler going away.
RoutineScheduler* g_current = nullptr;
}

// ---------------------------------------------------------------- Routine

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // Destroying a suspended frame also destroys the locals and temporaries in it, so a child
        // Routine being awaited there goes with its parent.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

co::coroutine_handle<> Routine::await_suspend(Handle caller) {
    detail::Task* task = caller.promise().task;
    // The child shares its caller's task, so a wait inside Bar parks the whole chain, and the
    // scheduler resumes Bar's frame rather than Foo's.
    h_.promise().task = task;
    h_.promise().continuation = caller;
    if (task) task->current = h_;
    return h_;  // run the child's first step now
}

co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    detail::Task* task = p.task;
    // A failure in a nested routine ends the whole task: the caller is not resumed and does not
    // see the exception.
    if (task && task->failed) return co::noop_coroutine();
    if (p.continuation) {
        // Point the task back at the caller before control passes to it, as the child's frame is
        // finished and must not be resumed again.
        if (task) task->current = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    // With no continuation this is the outermost routine, so the task itself has ended.
    if (task) task->done = true;
    return co::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "routine ended by an exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what += std::string(": ") + e.what();
    } catch (...) {
    }
    LogError(what);
    if (task) task->failed = true;
}

// ---------------------------------------------------------------- RoutineHandle

bool RoutineHandle::IsDone() const {
    // A routine ended by an exception is not done here, though IsRunning is false for it too.
    return task_ && (task_->done || task_->stopped);
}
bool RoutineHandle::IsRunning() const {
    return task_ && !task_->Finished();
}
void RoutineHandle::Stop() {
    if (task_ && !task_->Finished() && task_->scheduler) task_->scheduler->Stop(*task_);
}

// ---------------------------------------------------------------- waits

namespace Wait {

void FrameAwaiter::await_suspend(Routine::Handle h) const {
    detail::Task* t = h.promise().task;
    if (!t) return;
    t->current = h;
    t->kind = detail::WaitKind::Frame;
    // Ready needs a strictly later frame: a wait begun in frame 10 ends in frame 11.
    t->frame = t->scheduler->frameCount();
}

void SecondsAwaiter::await_suspend(Routine::Handle h) const {
    detail::Task* t = h.promise().task;
    if (!t) return;
    t->current = h;
    t->kind = detail::WaitKind::Seconds;
    // Counted from the scheduler's clock, not from real time: 0.5 s awaited at 10.0 gives 10.5.
    t->until = t->scheduler->time() + static_cast<double>(seconds);
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    detail::Task* t = h.promise().task;
    if (!t) return;
    t->current = h;
    t->kind = detail::WaitKind::Until;
    // await_ready has already found the condition false; from here Ready tests it once per Step.
    t->pred = std::move(pred);
}

UntilAwaiter For(RoutineHandle h) {
    // The captured copy keeps the task's state alive. Testing IsRunning lets an empty handle or a
    // failed routine end the wait as well.
    return UntilFn([h] { return !h.IsRunning(); });
}

}  // namespace Wait

// ---------------------------------------------------------------- scheduler

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    Clear();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() {
    return g_current;
}
void RoutineScheduler::SetCurrent(RoutineScheduler* s) {
    g_current = s;
}

RoutineHandle RoutineScheduler::Start(Routine r, Component* host) {
    if (!r.Valid()) return {};
    auto t = std::make_shared<detail::Task>();
    t->scheduler = this;
    t->hostRaw = host;
    t->current = r.handle();
    // Must be set before the first step, because the awaiters find their task through the promise.
    r.handle().promise().task = t.get();
    t->root = std::move(r);
    if (host) t->hostAlive = host->LifeToken();
    // Listed before its first step, so a StopAllOf called from inside that step finds it.
    tasks_.push_back(t);
    Resume(*t);
    return RoutineHandle(t);
}

void RoutineScheduler::Resume(detail::Task& t) {
    // Drop the old wait first; the next awaiter reached during resume records the new one.
    t.kind = detail::WaitKind::None;
    t.pred = nullptr;
    t.running = true;
    ++resumes_;
    t.current.resume();
    t.running = false;
    if (t.Finished()) {
        // Frames are freed here, never while one of them is executing.
        t.root = Routine();
        t.current = {};
        t.pred = nullptr;
    }
}

void RoutineScheduler::Stop(detail::Task& t) {
    if (t.Finished()) return;
    t.stopped = true;
    // A running routine is only marked, since its frame is still executing; Resume frees it once
    // control returns.
    if (!t.running) {
        t.root = Routine();
        t.current = {};
        t.pred = nullptr;
    }
}

void RoutineScheduler::StopAllOf(const Component* host) {
    // Host-less tasks have a null hostRaw, so a null host would otherwise stop all of them.
    if (!host) return;
    for (auto& t : tasks_)
        if (t->hostRaw == host && !t->Finished()) Stop(*t);
}

bool RoutineScheduler::Ready(detail::Task& t) const {
    switch (t.kind) {
        case detail::WaitKind::Frame:
            return frame_ > t.frame;
        case detail::WaitKind::Seconds:
            // A small tolerance absorbs the rounding of summed frame times.
            return time_ + 1e-6 >= t.until;
        case detail::WaitKind::Until:
            return t.pred ? t.pred() : true;
        case detail::WaitKind::None:
            return true;
    }
    return true;
}

void RoutineScheduler::Step(uint64_t frameCount, double time) {
    frame_ = frameCount;
    time_ = time;
    // Routines started during this step already ran their first step; they wait for the next.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::Task* t = tasks_[i].get();
        if (t->Finished()) continue;
        // The host was deleted without its routines being stopped, so end this one before it can
        // touch the host.
        if (t->hostAlive && !*t->hostAlive) {
            Stop(*t);
            continue;
        }
        if (Ready(*t)) {
            auto keep = tasks_[i];  // the vector may grow while this routine runs
            Resume(*keep);
        }
    }
    // Removed only after the loop, so indexes stay valid while routines run.
    std::erase_if(tasks_, [](const std::shared_ptr<detail::Task>& t) { return t->Finished(); });
}

void RoutineScheduler::Clear() {
    // Stop in reverse start order so nested owners go before what they started.
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it)
        Stop(**it);
    tasks_.clear();
}

double RoutineScheduler::NextWake() const {
    double wake = std::numeric_limits<double>::infinity();
    for (const auto& t : tasks_) {
        if (t->Finished()) continue;
        // One frame or condition wait outweighs any timed wait. Otherwise waits until 3.0 and 5.0
        // give 3.0.
        if (t->kind != detail::WaitKind::Seconds) return -std::numeric_limits<double>::infinity();
        wake = std::min(wake, t->until);
    }
    return wake;
}

// Finished tasks stay listed until the end of a Step, so the list's size would count too many.
size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->Finished(); }));
}

}  // namespace engine
