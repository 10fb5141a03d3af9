// Waiting routines: a script method that runs step by step. Between steps it waits for the
// next frame (co_await NextFrame{}) or for some seconds of game time
// (co_await WaitSeconds{t}); it ends when it returns. The first step runs at once, inside
// the call that starts it.
#pragma once

#include <coroutine>
#include <utility>

namespace br {

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Frame, Time } wait = Wait::None;
        double until = 0;     // game time, for Wait::Time
        double since = 0;     // game time the wait began: even a wait of 0 s needs time to run
        long long frame = 0;  // frame number it waited in, for Wait::Frame
        bool requested = false;  // set by the awaiters; read by the scheduler

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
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
    using Handle = std::coroutine_handle<promise_type>;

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
