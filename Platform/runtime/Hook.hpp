#pragma once
// A slot through which a lower layer calls into a higher one without including it: the lower
// layer owns the Hook and calls it; the higher layer installs its function at launch (tests
// install what they need). Calls run on the caller's thread; install and call may race safely.
// Without an installed function a call does nothing (and gives nothing).
//
// Every hook of the app is listed in docs/ARCHITECTURE.md.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    using Result = std::conditional_t<std::is_void_v<R>, void, std::optional<R>>;

    // Replaces what was installed; an empty function uninstalls.
    void install(Function function) {
        auto installed = function ? std::make_shared<const Function>(std::move(function)) : nullptr;
        std::lock_guard lock(mutex_);
        function_ = std::move(installed);
    }
    void reset() { install(nullptr); }
    bool isInstalled() const {
        std::lock_guard lock(mutex_);
        return function_ != nullptr;
    }

    // Outside the lock, so the function may install or call other hooks.
    Result operator()(Args... args) const {
        std::shared_ptr<const Function> function;
        {
            std::lock_guard lock(mutex_);
            function = function_;
        }
        if constexpr (std::is_void_v<R>) {
            if (function) (*function)(std::forward<Args>(args)...);
        } else {
            if (!function) return std::nullopt;
            return (*function)(std::forward<Args>(args)...);
        }
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Function> function_;
};

}  // namespace platform
