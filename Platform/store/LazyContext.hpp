#pragma once
// A service's context, made on the first call whose maker gives one (e.g. once a learner is signed
// in) and kept from then on. Calls before that get none and the next call asks the maker again.

#include <functional>
#include <memory>
#include <mutex>

#include "Platform/store/ManagedObjectContext.hpp"

namespace platform {

class LazyContext {
public:
    using Maker = std::function<std::shared_ptr<ManagedObjectContext>()>;
    explicit LazyContext(Maker maker) : maker_(std::move(maker)) {}

    // Any thread; concurrent first calls make one context.
    [[nodiscard]] std::shared_ptr<ManagedObjectContext> context() {
        std::lock_guard lock(mutex_);
        if (!context_ && maker_) context_ = maker_();
        return context_;
    }
    // Replaces the context; none: the next call asks the maker again.
    void setContext(std::shared_ptr<ManagedObjectContext> context) {
        std::lock_guard lock(mutex_);
        context_ = std::move(context);
    }

private:
    std::mutex mutex_;
    Maker maker_;
    std::shared_ptr<ManagedObjectContext> context_;
};

}  // namespace platform
