// Routine.h: resumable routines as C++20 coroutines, stepped once a frame by the scene.
//
//   Routine Foo() {
//       co_await Wait::Frame();          // resumes on the next frame
//       co_await Wait::Seconds(0.5f);    // resumes on the first frame at or past 0.5 s
//       co_await Wait::Until(pred);      // tested now, then once per frame
//       co_await Bar();                  // Bar's first step runs at once; resumes when Bar ends
//       co_await someTween;              // resumes when the tween completes or is killed
//   }
//   host->StartRoutine(Foo());           // runs Foo's first step inside this call
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {
struct Task;
}

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        co::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        co::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    Handle handle() const { return h_; }

    // Awaiting a routine nests it: its first step runs at once, and the caller resumes in the
    // same step in which it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    co::coroutine_handle<> await_suspend(Handle caller);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

// A started routine. Copyable; all copies refer to the same run.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::Task> t) : task_(std::move(t)) {}
    // True once the routine has ended normally or been stopped.
    bool IsDone() const;
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return static_cast<bool>(task_); }
    void Reset() { task_.reset(); }
    bool operator==(const RoutineHandle& o) const { return task_ == o.task_; }

  private:
    friend class RoutineScheduler;
    std::shared_ptr<detail::Task> task_;
};

namespace detail {
enum class WaitKind : uint8_t { None, Frame, Seconds, Until };

struct Task {
    Routine root;
    Routine::Handle current;
    RoutineScheduler* scheduler = nullptr;
    Component* hostRaw = nullptr;
    std::shared_ptr<bool> hostAlive;  // null for host-less routines (tests, the app)
    WaitKind kind = WaitKind::None;
    uint64_t frame = 0;
    double until = 0;
    std::function<bool()> pred;
    bool done = false;     // ended normally
    bool stopped = false;  // stopped from outside
    bool failed = false;   // ended by an exception
    bool running = false;  // being resumed right now
    bool Finished() const { return done || stopped || failed; }
};
}  // namespace detail

// Steps every running routine once a frame. Owned by the scene.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // host may be null (a routine of the app or a test). Runs the first step at once.
    RoutineHandle Start(Routine r, Component* host);
    void StopAllOf(const Component* host);
    void Stop(detail::Task& t);
    // Frame step 3: resume every routine whose wait is over.
    void Step(uint64_t frameCount, double time);
    void Clear();

    uint64_t frameCount() const { return frame_; }
    double time() const { return time_; }
    size_t RunningCount() const;
    // The earliest time a routine waits for; -infinity when one needs every frame (it waits for
    // a frame or a condition), infinity when none waits.
    double NextWake() const;
    // Counts every step a routine has taken (its first, inside Start, too).
    uint64_t resumes() const { return resumes_; }

    // The scheduler of the current scene.
    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* s);

    // Called by awaiters.
    void SetClock(uint64_t frameCount, double time) {
        frame_ = frameCount;
        time_ = time;
    }

  private:
    void Resume(detail::Task& t);
    bool Ready(detail::Task& t) const;
    std::vector<std::shared_ptr<detail::Task>> tasks_;
    uint64_t resumes_ = 0;
    uint64_t frame_ = 0;
    double time_ = 0;
};

namespace Wait {

struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
inline FrameAwaiter Frame() {
    return {};
}
// Resumes on the first frame whose time is at or past now + seconds.
inline SecondsAwaiter Seconds(float seconds) {
    return {seconds};
}
// Tested at once and then once per frame; resumes when true.
template <class F>
UntilAwaiter Until(F&& pred) {
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
    // g++ 12 destroys a lambda temporary inside a co_await expression twice. Capture only
    // references, pointers and plain values there, or name the lambda before the co_await.
    static_assert(
        std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
        "non-trivial predicate temporary in co_await: see the comment above");
#endif
    return {std::function<bool()>(std::forward<F>(pred))};
}
// The same for code that builds an awaiter outside a co_await expression (no lambda temporary
// reaches the co_await there).
inline UntilAwaiter UntilFn(std::function<bool()> pred) {
    return {std::move(pred)};
}
// Waits until a started routine has ended or been stopped.
UntilAwaiter For(RoutineHandle h);

}  // namespace Wait

inline Wait::UntilAwaiter operator co_await(RoutineHandle h) {
    return Wait::For(std::move(h));
}

}  // namespace engine
