#pragma once
// A callback that must run exactly once: a completion that a caller waits for. Move-only; running
// it consumes it, so it cannot run twice through the same object. In the dev build (no NDEBUG) one
// that is destroyed without having run reports it in the log (category "callback", error level)
// with the place where it was made, since its caller would otherwise wait for ever. release()
// lets one go unrun on purpose.

#include <functional>
#include <source_location>
#include <string>
#include <utility>

#include "Platform/runtime/Log.hpp"

namespace platform {

template <class Signature>
class OnceCallback;

template <class... Args>
class OnceCallback<void(Args...)> {
public:
    using Function = std::function<void(Args...)>;

    OnceCallback() = default;
    OnceCallback(Function function, std::source_location made = std::source_location::current())
        : function_(std::move(function)), made_(made) {}
    OnceCallback(OnceCallback&& other) noexcept
        : function_(std::exchange(other.function_, nullptr)), made_(other.made_) {}
    OnceCallback& operator=(OnceCallback&& other) noexcept {
        if (this != &other) {
            reportIfDropped();
            function_ = std::exchange(other.function_, nullptr);
            made_ = other.made_;
        }
        return *this;
    }
    OnceCallback(const OnceCallback&) = delete;
    OnceCallback& operator=(const OnceCallback&) = delete;
    ~OnceCallback() { reportIfDropped(); }

    explicit operator bool() const { return static_cast<bool>(function_); }

    // Runs it and leaves this empty; an empty one does nothing.
    void operator()(Args... args) {
        Function function = std::exchange(function_, nullptr);
        if (function) function(std::forward<Args>(args)...);
    }
    // Drops it without a report.
    void release() { function_ = nullptr; }

private:
    void reportIfDropped() {
#ifndef NDEBUG
        if (function_)
            Log::error("callback", std::string("a callback that must run once was dropped without running; made at ") +
                                       made_.file_name() + ":" + std::to_string(made_.line()));
#endif
        function_ = nullptr;
    }

    Function function_;
    std::source_location made_;
};

}  // namespace platform
