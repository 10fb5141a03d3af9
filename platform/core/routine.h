// Waiting routines: a script method that runs step by step. Between steps it waits for the
// next frame (co_await NextFrame{}) or for some seconds of game time
// (co_await WaitSeconds{t}); it ends when it returns. The first step runs at once, inside
// the call that starts it.
#pragma once

#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace br::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace br::coro
#else
// A standard library that still keeps coroutines under experimental (the web's libc++); the
// compiler's coroutines are the same.
#include <experimental/coroutine>
namespace br::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace br::coro
#endif

namespace br {

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Frame, Time } wait = Wait::None;
        double until = 0;        // game time, for Wait::Time
        double since = 0;        // game time the wait began: even a wait of 0 s needs time to run
        long long frame = 0;     // frame number it waited in, for Wait::Frame
        bool requested = false;  // set by the awaiters; read by the scheduler

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame) {
            wait = Wait::Frame;
            requested = true;
            return {};
        }
        Awaiter await_transform(WaitSeconds w) {
            wait = Wait::Time;
            until = w.seconds;  // relative; the scheduler makes it absolute
            requested = true;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle handle() const { return h_; }
    bool Done() const { return !h_ || h_.done(); }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_{};
};

}  // namespace br
