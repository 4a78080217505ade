#pragma once
// The token of a scene's per-frame updates (and of a session's frame observers): its handler
// runs every frame until the token is cancelled or dropped. Main thread.

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::ar {

class SceneUpdateSubscription {
public:
    struct Owner {
        virtual ~Owner() = default;
        virtual void unsubscribe(std::uint64_t id) = 0;
    };

    SceneUpdateSubscription(std::weak_ptr<Owner> owner, std::uint64_t id) : owner_(std::move(owner)), id_(id) {}
    ~SceneUpdateSubscription() { cancel(); }
    SceneUpdateSubscription(const SceneUpdateSubscription&) = delete;
    SceneUpdateSubscription& operator=(const SceneUpdateSubscription&) = delete;
    std::string_view className() const { return "SceneUpdateSubscription"; }

    // The handler is not called again, not even for a frame already on its way. Cancelling
    // twice does nothing.
    void cancel() {
        if (cancelled_) return;
        cancelled_ = true;
        if (auto owner = owner_.lock()) owner->unsubscribe(id_);
    }
    bool isCancelled() const { return cancelled_; }

private:
    std::weak_ptr<Owner> owner_;
    std::uint64_t id_;
    bool cancelled_ = false;
};

}  // namespace platform::ar
