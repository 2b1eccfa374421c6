#pragma once
// Resumable routines (C++20 coroutines) owned by a component, and the waits they can await.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/handle.h"

namespace engine {

class Scheduler;

// Names a started routine; reads as finished once it has ended or been stopped.
struct RoutineHandle {
    SlotHandle slot;
    bool isNull() const { return slot.isNull(); }
    bool running() const;
    explicit operator bool() const { return running(); }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type {
        SlotHandle entry;  // set when the scheduler adopts the frame

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child of the awaiting one and resumes when it ends.
    struct ChildAwaiter {
        Handle child;
        SlotHandle childEntry;
        bool await_ready();
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() {}
    };
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_;
};

namespace wait {

enum class Kind : std::uint8_t { Seconds, RealSeconds, NextFrame, Until, Routine };

struct Awaiter {
    Kind kind;
    double amount = 0;
    std::function<bool()> condition;
    RoutineHandle target;

    bool await_ready() const;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const {}
};

// Scaled game seconds; frozen while the time scale is 0. A wait of 0 or less resumes next frame.
inline Awaiter seconds(double s) { return {Kind::Seconds, s, {}, {}}; }
// Real seconds, unaffected by the time scale.
inline Awaiter realSeconds(double s) { return {Kind::RealSeconds, s, {}, {}}; }
inline Awaiter nextFrame() { return {Kind::NextFrame, 0, {}, {}}; }
// Checked once per frame from the next frame on.
inline Awaiter until(std::function<bool()> condition) { return {Kind::Until, 0, std::move(condition), {}}; }
inline Awaiter whileTrue(std::function<bool()> condition) {
    return {Kind::Until, 0, [c = std::move(condition)] { return !c(); }, {}};
}
// Resumes when the routine ends; at once when it has already ended.
inline Awaiter routine(RoutineHandle h) { return {Kind::Routine, 0, {}, h}; }

}  // namespace wait

}  // namespace engine
